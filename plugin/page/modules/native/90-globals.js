// Publishes the call layer and the preset store.
const callLayer = createCallLayer (window.__JUCE__);

window.TorvelNative = Object.freeze (callLayer);
window.TorvelStore = Object.freeze (createPresetStore (callLayer.call, callLayer.available, callLayer.init ("torvelPresets"),
                                                       callLayer.init ("torvelHeldPresets")));
