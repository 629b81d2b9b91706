// Renders the opening state once and publishes Torvel; modules that run later find it.
pageModel.render();

window.Torvel = Object.freeze ({
    getState: function () { return pageModel.getState(); },
    setParam: pageModel.setParam,
    beginGesture: pageModel.beginGesture,
    endGesture: pageModel.endGesture,
    action: pageAction,
    restoreHostState: pageModel.restoreHostState,
    setFactory: pageModel.setFactory,
    subscribe: pageModel.subscribe,
    onGesture: pageModel.onGesture
});
