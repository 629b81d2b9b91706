// The page's one modal dialog: opening with a title, footers, focus, and the text dialog.

const dialogView = { kind: null, argument: null };

function dialogElement ()
{
    return document.getElementById ("dialog");
}

function closeDialog ()
{
    const dialog = dialogElement();

    if (dialog.open)
        dialog.close();
}

// Clears the content and sets the title; the dialog shows unless it is open already.
function openDialog (kind, argument, title)
{
    const dialog = dialogElement();
    const content = document.getElementById ("dialogContent");

    dialog.removeAttribute ("data-stage");
    closePresetMenu (false);
    dialogView.kind = kind;
    dialogView.argument = argument;

    content.replaceChildren (el ("h2", { id: "dialogTitle", text: title }));
    dialog.setAttribute ("aria-labelledby", "dialogTitle");

    if (! dialog.open)
        dialog.showModal();

    return content;
}

function dialogFoot (buttons)
{
    return el ("div", { className: "dialogfoot" }, buttons);
}

function doneButton ()
{
    return button ("Done", { className: "btn", "data-key": "done", on: { click: closeDialog } });
}

// Focus after (re)drawing: the control with the same key as before, else the given one, else the first button.
function settleFocus (content, key, fallback)
{
    let target = key ? content.querySelector ("[data-key=\"" + key + "\"]:not(:disabled)") : null;

    if (! target)
        target = fallback || content.querySelector ("button:not(:disabled), input, select");

    if (target)
        target.focus ({ preventScroll: true });
}

function focusedKey ()
{
    const active = document.activeElement;
    const content = document.getElementById ("dialogContent");
    return active && content.contains (active) ? active.getAttribute ("data-key") : null;
}

// options: title, start, action ("Apply"), numeric, maxLength (50), check(text) -> error text or nothing.
function openTextDialog (kind, argument, options)
{
    const content = openDialog (kind, argument, options.title);
    const field = el ("input", {
        type: "text",
        className: "textfield",
        maxlength: String (options.maxLength || 50),
        inputmode: options.numeric ? "decimal" : null,
        autocomplete: "off",
        spellcheck: "false",
        "aria-labelledby": "dialogTitle",
        "aria-describedby": "dialogStatus"
    });
    const status = el ("p", { id: "dialogStatus", className: "dialogstatus", role: "status" });

    field.value = options.start || "";

    function submit ()
    {
        const error = options.check (field.value.trim());

        if (error)
        {
            status.textContent = error;
            field.focus();
            return;
        }

        if (dialogView.kind === kind)
            closeDialog();
    }

    field.addEventListener ("keydown", function (event)
    {
        if (event.key === "Enter")
        {
            event.preventDefault();
            submit();
        }
    });

    content.appendChild (field);
    content.appendChild (status);
    content.appendChild (dialogFoot ([
        button ("Cancel", { className: "btn", on: { click: closeDialog } }),
        button (options.action || "Apply", { className: "btn primary", on: { click: submit } })
    ]));

    field.focus();
    field.select();
    return field;
}
