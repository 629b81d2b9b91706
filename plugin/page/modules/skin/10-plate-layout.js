// What the photograph shows and where the chain tiles sit. Pure.

const PLATE_WIDTH = 1586;
const PLATE_HEIGHT = 992;

// The knob values, preset name and circuit the photograph was taken at.
const PHOTOGRAPHED_VALUES = Object.freeze ({
    input: -2, heat: 46, body: 38, foundation: 42, silk: 35, halo: 28, bond: 26, spread: 55, blend: 85, trim: -1.5
});
const PHOTOGRAPHED_PRESET = "Midnight Master";
const PHOTOGRAPHED_CIRCUIT = "A";

// The default stage order; the tiles' own x positions in it are the chain's seven slots.
const CHAIN_STAGES = ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"];
const chainLayerPattern = /^chain-(body|bond|foundation|spread|halo|silk|preamp)(-grip|-led|-label)?$/;

// The stage a chain layer belongs to, or null for every other layer (chain-prev and chain-next too).
function chainStageOf (id)
{
    const match = chainLayerPattern.exec (id);
    return match ? match[1] : null;
}

// x of the tile in each slot, taken from the tiles' own boxes in the default order.
function chainSlotXs (layerOf)
{
    return CHAIN_STAGES.map (function (stage)
    {
        const tile = layerOf ("chain-" + stage);
        return tile ? tile.x : 0;
    });
}

// The box a layer is drawn in: its own, except that chain layers follow their stage's slot.
function layerBox (layer, chain, slotXs, layerOf)
{
    const box = { x: layer.x, y: layer.y, width: layer.width, height: layer.height };
    const stage = chainStageOf (layer.id);

    if (stage === null || ! Array.isArray (chain))
        return box;

    const slot = chain.indexOf (stage);
    const tile = layerOf ("chain-" + stage);

    if (slot >= 0 && tile)
        box.x += slotXs[slot] - tile.x;

    return box;
}

// Plate x of the drop cursor while `stage` is dragged to slot `to`: where the tile will stand
// among the tiles as they are drawn during the drag. Moving left (or staying), it lands before
// the tile now in that slot, whose left edge the cursor marks; moving right, the tiles between
// slide left and it lands after that tile, whose right edge the cursor marks.
function dropCursorX (chain, stage, to, slotXs, layerOf)
{
    const tile = layerOf ("chain-" + chain[to]);

    if (! tile)
        return slotXs[to];

    const box = layerBox (tile, chain, slotXs, layerOf);
    return to > chain.indexOf (stage) ? box.x + box.width : box.x;
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        PLATE_WIDTH, PLATE_HEIGHT, PHOTOGRAPHED_VALUES, PHOTOGRAPHED_PRESET, PHOTOGRAPHED_CIRCUIT, CHAIN_STAGES,
        chainStageOf, chainSlotXs, layerBox, dropCursorX
    };
}
