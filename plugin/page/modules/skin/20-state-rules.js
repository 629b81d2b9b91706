// Which picture a layer shows for the page state: its own photograph, a donor photograph of a
// key photographed in the wanted state, a pixel recipe of its photograph, the neutralised
// backplate or the drawn bass switch. Pure.

const MOMENTARY_KEYS = ["preset-prev", "preset-select", "preset-next", "save", "undo", "redo", "settings", "circuit",
                        "chain-prev", "chain-next"];
const VOICE_KEYS = ["voice-ember", "voice-alloy", "voice-prism"];
const ROUTE_KEY_MODES = { lr: "Stereo", l: "Mid", r: "Side" };
const ROUTE_KEY_PATTERN = /^(body|silk)-route-(lr|l|r)$/;
const NEUTRALISED_PANELS = ["panel-preamp", "panel-tone"];

// A layer's key: its id without a trailing "-label", "-grip" or "-led".
function keyOf (id)
{
    return id.replace (/-(label|grip|led)$/, "");
}

// Whether the key is on in the state; undefined for a key that has no state.
function keyState (key, s, routeSelections)
{
    if (key === "gain-match")
        return Boolean (s.gainmatch);

    if (key === "bypass")
        return Boolean (s.bypass);

    if (key === "bass-switch")
        return Boolean (s.shelf);

    if (VOICE_KEYS.indexOf (key) >= 0)
        return key.slice (6) === String (s.voice).toLowerCase();

    if (key === "spread-low")
        return s.band === "Low mid";

    if (key === "spread-high")
        return s.band !== "Low mid";

    const route = ROUTE_KEY_PATTERN.exec (key);

    if (route)
    {
        const target = routeSelections[route[1]];
        return Boolean (s.routes) && s.routes[target] === ROUTE_KEY_MODES[route[2]];
    }

    const stage = chainStageOf (key);

    if (stage !== null && key === "chain-" + stage)
        return ! (Array.isArray (s.off) && s.off.indexOf (stage) >= 0);

    return undefined;
}

const source = { kind: "source" };

function donor (id)
{
    return { kind: "donor", id: id };
}

function recipe (name)
{
    return { kind: "recipe", recipe: name };
}

// context: { s, routeSelections, pressedButton, chosenStage }. Returns the picture to draw as
// { kind: "source" | "neutral" | "bass" (with on) | "recipe" (with recipe) | "donor" (with id) }.
function statePicture (layer, context)
{
    if (NEUTRALISED_PANELS.indexOf (layer.id) >= 0)
        return { kind: "neutral" };

    const key = keyOf (layer.id);
    const state = keyState (key, context.s, context.routeSelections);
    const momentary = MOMENTARY_KEYS.indexOf (key) >= 0;
    const held = momentary && context.pressedButton === key;

    if (state === undefined && ! momentary)
        return source;

    if (key === "bass-switch")
        return { kind: "bass", on: state === true };

    if (layer.role === "lettering")
        return state !== undefined || held ? recipe ("letter") : source;

    if (VOICE_KEYS.indexOf (key) >= 0)
    {
        if (layer.role === "button")
            return donor (state ? "voice-ember" : "voice-alloy");

        if (layer.role === "lamp")
            return donor (state ? "voice-ember-led" : "voice-alloy-led");
    }

    if (ROUTE_KEY_PATTERN.test (key) && layer.role === "button")
        return donor (state ? "body-route-lr" : "body-route-l");

    if (key === "spread-low" || key === "spread-high")
    {
        if (layer.role === "lamp")
            return donor (state ? "spread-high-led" : "spread-low-led");

        if (layer.role === "button")
            return state ? (key === "spread-high" ? source : recipe ("lit")) : recipe ("off-glow");
    }

    const stage = chainStageOf (key);

    if (stage !== null)
    {
        const chosen = context.chosenStage === stage;

        if (layer.role === "lamp")
            return donor (chosen ? "spread-high-led" : (state ? "chain-body-led" : "spread-low-led"));

        if (layer.role === "button")
            return chosen ? recipe ("lit") : (! state ? recipe ("off-glow") : (stage === "preamp" ? donor ("chain-body") : source));

        return source;
    }

    return state === true || held ? recipe ("lit") : source;
}

if (typeof module === "object" && module.exports)
{
    module.exports = { MOMENTARY_KEYS, keyOf, keyState, statePicture };
}
