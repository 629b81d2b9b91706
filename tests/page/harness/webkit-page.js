// The page in WebKitGTK, driven through webkit-driver.py with the part of
// Playwright's Page that the page tests use, named and behaving as there, so
// that one check can run in both engines:
//
//   evaluate (fn, arg), waitForFunction (fn, arg, { timeout }), click (selector),
//   focus (selector), press (selector, key), fill (selector, text),
//   textContent (selector), inputValue (selector), setViewportSize ({ width, height }),
//   screenshot ({ path }), keyboard.press/down/up (key), keyboard.type (text),
//   mouse.move (x, y), mouse.down(), mouse.up(), mouse.click (x, y), mouse.wheel (dx, dy)
//
// Selectors are CSS selectors only. Mouse and keys are real X input (XTest,
// the pointer from the driver itself, keys through xdotool), so the engine's own hit testing, focus and scrolling
// decide what they reach. Unlike Playwright, click() never scrolls: a target
// that lies outside the window is an error, because a user could not reach it
// either.
"use strict";

// Playwright's key names to X keysyms (xdotool's names).
const keysyms = {
    ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right", Enter: "Return", Escape: "Escape",
    Tab: "Tab", PageUp: "Prior", PageDown: "Next", Home: "Home", End: "End", Backspace: "BackSpace", Delete: "Delete",
    Shift: "Shift_L", Alt: "Alt_L", Control: "Control_L", Space: "space", " ": "space"
};
const modifiers = { Shift: "shift", Alt: "alt", Control: "ctrl" };

function keysym (key)
{
    const parts = key.split ("+");
    const last = parts.pop();
    return parts.map ((m) => modifiers[m] || m).concat ([keysyms[last] || last]).join ("+");
}

// A function (called with arg) or an expression, as the body of an async function.
function scriptBody (fn, arg)
{
    if (typeof fn !== "function")
        return { body: "return await (" + fn + ");", args: {} };

    const call = arg === undefined ? "()" : "(JSON.parse (argText))";
    return { body: "return await (" + fn.toString() + ")" + call + ";", args: arg === undefined ? {} : { argText: JSON.stringify (arg) } };
}

class WebKitPage
{
    // command (op, fields) sends one command to the driver and resolves to its value.
    constructor (command)
    {
        this.command = command;
        this.pointer = { x: 0, y: 0 };

        const input = (steps) => command ("input", { steps });
        this.input = input;

        this.keyboard = {
            press: (key) => input ([["key", keysym (key)]]),
            down: (key) => input ([["keydown", keysym (key)]]),
            up: (key) => input ([["keyup", keysym (key)]]),
            type: (text) => input ([["type", text]])
        };

        this.mouse = {
            move: (x, y) =>
            {
                this.pointer = { x, y };
                return input ([["mousemove", x, y]]);
            },
            down: () => input ([["mousedown", 1]]),
            up: () => input ([["mouseup", 1]]),
            click: (x, y) =>
            {
                this.pointer = { x, y };
                return input ([["mousemove", x, y], ["click", 1]]);
            },
            // One notch of the wheel per 100 of delta (at least one), as Chromium counts it.
            wheel: (dx, dy) =>
            {
                const steps = [];
                const notch = (delta, less, more) =>
                {
                    for (let i = 0; i < Math.max (1, Math.round (Math.abs (delta) / 100)); ++i)
                        steps.push (["click", delta < 0 ? less : more]);
                };

                if (dy !== 0)
                    notch (dy, 4, 5);

                if (dx !== 0)
                    notch (dx, 6, 7);

                return input (steps);
            }
        };
    }

    async evaluate (fn, arg)
    {
        const { body, args } = scriptBody (fn, arg);
        const result = await this.command ("evaluate", { body, args });
        return result.undefined ? undefined : result.value;
    }

    async waitForFunction (fn, arg, options = {})
    {
        const timeout = options.timeout || 30000;   // as Playwright's default
        const until = Date.now() + timeout;

        for (;;)
        {
            const value = await this.evaluate (fn, arg);

            if (value)
                return value;

            if (Date.now() > until)
                throw new Error ("waitForFunction: not true within " + timeout + " ms: " + String (fn).slice (0, 120));

            await new Promise ((resolve) => setTimeout (resolve, 25));
        }
    }

    // The middle of the first element that matches, which must lie inside the window and be
    // what the window shows there.
    async reachablePoint (selector)
    {
        const found = await this.evaluate ((selector) =>
        {
            const element = document.querySelector (selector);

            if (element === null)
                return { error: "nothing matches" };

            const box = element.getBoundingClientRect();
            const x = box.left + box.width / 2;
            const y = box.top + box.height / 2;

            if (box.width === 0 || box.height === 0)
                return { error: "it is not shown" };

            if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight)
                return { error: "its middle (" + x + ", " + y + ") lies outside the window" };

            const hit = document.elementFromPoint (x, y);

            if (hit === null || ! (hit === element || element.contains (hit)))
                return { error: "another element covers it: " + (hit === null ? "none" : hit.outerHTML.slice (0, 80)) };

            return { x, y };
        }, selector);

        if (found.error !== undefined)
            throw new Error (selector + ": " + found.error);

        return found;
    }

    async click (selector)
    {
        const at = await this.reachablePoint (selector);
        await this.mouse.click (at.x, at.y);
    }

    focus (selector)
    {
        return this.evaluate ((selector) => document.querySelector (selector).focus(), selector);
    }

    async press (selector, key)
    {
        await this.focus (selector);
        await this.keyboard.press (key);
    }

    // As Playwright's fill: focus, replace the value, and an input event.
    fill (selector, text)
    {
        return this.evaluate (([selector, text]) =>
        {
            const field = document.querySelector (selector);
            field.focus();
            field.value = text;
            field.dispatchEvent (new Event ("input", { bubbles: true }));
        }, [selector, text]);
    }

    textContent (selector)
    {
        return this.evaluate ((selector) => document.querySelector (selector).textContent, selector);
    }

    inputValue (selector)
    {
        return this.evaluate ((selector) => document.querySelector (selector).value, selector);
    }

    // Resolves once the page itself sees the new size.
    async setViewportSize ({ width, height })
    {
        await this.command ("resize", { width, height });
        await this.waitForFunction (([w, h]) => innerWidth === w && innerHeight === h, [width, height]);
    }

    screenshot ({ path })
    {
        return this.command ("screenshot", { path });
    }
}

module.exports = { WebKitPage, keysym };
