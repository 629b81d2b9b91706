// Loopback HTTP server that answers like the editor's resource provider:
// "/" and "/index.html" (any query ignored) get the document as "text/html",
// every other path gets nothing. It listens on 127.0.0.1 at a port of the
// system's choosing, never keeps Node alive, and closes itself when idle.
"use strict";

const http = require ("http");

const idleLimitMs = 120000;

function startServer (body)
{
    const requests = [];

    const server = http.createServer ((request, response) =>
    {
        requests.push (request.url);
        const requestPath = request.url.split ("?")[0];

        if (request.method === "GET" && (requestPath === "/" || requestPath === "/index.html"))
        {
            response.writeHead (200, { "Content-Type": "text/html", "Content-Length": body.length, "Cache-Control": "no-store" });
            response.end (body);
            return;
        }

        response.writeHead (404, { "Content-Length": 0 });
        response.end();
    });

    let idleTimer = null;
    const rearm = () =>
    {
        clearTimeout (idleTimer);
        idleTimer = setTimeout (() => server.close(), idleLimitMs);
        idleTimer.unref();
    };

    server.on ("request", rearm);
    server.keepAliveTimeout = 1000;

    return new Promise ((resolve, reject) =>
    {
        server.once ("error", reject);
        server.listen (0, "127.0.0.1", () =>
        {
            server.unref();
            rearm();
            const root = "http://127.0.0.1:" + server.address().port + "/";
            resolve ({
                root,
                requests,
                close: () => new Promise ((done) =>
                {
                    clearTimeout (idleTimer);
                    server.closeAllConnections();
                    server.close (() => done());
                })
            });
        });
    });
}

module.exports = { startServer };
