window.TorvelKnobRenderer = Object.freeze ({ make: makeKnobRenderer });
