// Who holds the page's one open gesture on the faceplate. A drag or a wheel gesture ends the
// host gesture only while it is the one that opened it: one whose begin was refused, or whose
// gesture something else already closed (any action does), never ends another control's.

function createGestureOwner (torvel)
{
    let owner = null;

    // Any end, ours or another's, means the gesture we held is gone.
    torvel.onGesture (function (event)
    {
        if (event && event.phase === "end")
            owner = null;
    });

    return {
        // Opens a gesture for the knob on behalf of token; false when another gesture is open.
        claim: function (token, knob)
        {
            if (! torvel.beginGesture (knob))
                return false;

            owner = token;
            return true;
        },

        holds: function (token)
        {
            return token !== null && owner === token;
        },

        // Ends the gesture when token still holds it; otherwise does nothing.
        release: function (token)
        {
            if (token === null || owner !== token)
                return;

            owner = null;
            torvel.endGesture();
        }
    };
}
