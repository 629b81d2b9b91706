// Runs the module blocks once the element tree is parsed: each text block in
// document order becomes a script of its own, so a module that throws stops
// only itself and the next one still runs.
(function ()
{
    "use strict";

    window.addEventListener ("DOMContentLoaded", function ()
    {
        const blocks = document.querySelectorAll ('script[type="text/plain"][id^="code-"]');

        for (const block of blocks)
        {
            const script = document.createElement ("script");
            script.textContent = block.textContent;
            document.body.appendChild (script);
            script.remove();
        }
    }, { once: true });
})();
