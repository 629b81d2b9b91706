// Runs the module blocks once the element tree is parsed: each text block in
// document order becomes a script of its own, so a module that throws stops
// only itself and the next one still runs. Before that, a data block written
// in pieces gets its "data-continues" pieces back, in document order.
(function ()
{
    "use strict";

    function joinDataPieces ()
    {
        const texts = new Map();

        document.querySelectorAll ('script[type="application/json"][data-continues]').forEach (function (piece)
        {
            const block = document.getElementById (piece.getAttribute ("data-continues"));

            if (block !== null)
            {
                if (! texts.has (block))
                    texts.set (block, [block.textContent]);

                texts.get (block).push (piece.textContent);
            }

            piece.remove();
        });

        texts.forEach (function (parts, block) { block.textContent = parts.join (""); });
    }

    window.addEventListener ("DOMContentLoaded", function ()
    {
        joinDataPieces();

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
