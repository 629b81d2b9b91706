// The hotspot half of the faceplate: the transparent controls laid over the canvas. The
// renderer builds them once the art has decoded and refreshes them on every state change;
// until the gestures are in place both do nothing.

const skinHotspots = {
    build: function () {},
    refresh: function () {}
};
