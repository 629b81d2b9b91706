// The page document exactly as the editor's resource provider serves it: the
// content-security-policy element inserted directly after the first "<head>".
"use strict";

const contentSecurityPolicy = "default-src 'self' data: blob:; script-src 'self' 'unsafe-inline'; "
    + "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; "
    + "object-src 'none'; base-uri 'none'; form-action 'none'";

const policyElement = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + contentSecurityPolicy + "\">";

function servedDocument (documentBytes)
{
    const head = Buffer.from ("<head>");
    const at = documentBytes.indexOf (head);

    if (at < 0)
        return documentBytes;

    const end = at + head.length;
    return Buffer.concat ([documentBytes.subarray (0, end), Buffer.from (policyElement), documentBytes.subarray (end)]);
}

module.exports = { servedDocument, policyElement, contentSecurityPolicy };
