// While the screen is open, the faceplate's hotspots it covers (every one below the plate's
// header) are out of the keyboard's reach: inert, so out of the tab order and taking no keys,
// even when script focuses one. The header's stay as they are. The faceplate builds its
// hotspots once its art has decoded, which may be after the screen opened: they are covered as
// they come.

// layer: the manifest layer a hotspot covers (undefined for none).
function coveredByScreen (layer)
{
    return layer !== undefined && layer.y >= SCREEN_TOP_ON_PLATE;
}

// layersById: the manifest's layers by id. Returns { cover (open) }.
function createFaceplateCover (layersById)
{
    const hotspots = document.getElementById ("hotspots");
    let covering = false;

    function apply ()
    {
        hotspots.querySelectorAll ("[data-layer]").forEach (function (element)
        {
            const layer = layersById[element.getAttribute ("data-layer")];
            element.toggleAttribute ("inert", covering && coveredByScreen (layer));
        });
    }

    if (hotspots !== null)
        new MutationObserver (apply).observe (hotspots, { childList: true });

    return {
        cover: function (open)
        {
            covering = open;

            if (hotspots !== null)
                apply();
        }
    };
}
