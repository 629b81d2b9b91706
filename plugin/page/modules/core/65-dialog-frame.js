// The page's one modal dialog: opening with a title, footers, focus, and the text dialog.

// `shown` counts the dialogs opened, so an answer that comes later can tell whether the dialog
// that asked is still the one showing.
const dialogView = { kind: null, argument: null, shown: 0 };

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
    dialogView.shown += 1;

    content.replaceChildren (el ("h2", { id: "dialogTitle", text: title }));
    dialog.setAttribute ("aria-labelledby", "dialogTitle");

    if (! dialog.open)
        dialog.showModal();

    return content;
}

// What in the dialog takes a press for itself: its controls, and the labels that work them.
const DIALOG_CONTROLS = "button, input, select, textarea, label, a[href], [tabindex]";

// A press on the dialog beside its controls (its frame, padding, title or notes) leaves the
// focus where it is, so a value field keeps its caret and selection and typing still reaches
// it; left to itself the engine would move the focus to the dialog, or to nothing.
function keepFocusOnDialogPress (event)
{
    const dialog = event.currentTarget;
    const target = event.target;
    const control = target instanceof Element ? target.closest (DIALOG_CONTROLS) : null;

    if (control === null || ! dialog.contains (control))
        event.preventDefault();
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

// Runs `then (answer)` with what `pending` resolves to, unless the dialog showing when it was asked
// has been closed or replaced meanwhile.
function whileShown (pending, then)
{
    const asked = dialogView.shown;

    pending.then (function (answer)
    {
        if (dialogView.shown === asked && dialogElement().open)
            then (answer);
    });
}

// A dialog whose action was taken but did not go as the user expects: its status line says so and
// a lone "Done" closes it (or runs `done`).
function showDialogNotice (content, status, text, done)
{
    const close = button ("Done", { className: "btn primary", "data-key": "done", on: { click: done || closeDialog } });

    status.textContent = text;
    content.querySelector (".dialogfoot").replaceChildren (close);
    close.focus();
}

// options: title, start, action ("Apply"), numeric, maxLength (50), check(text) -> an error text,
// nothing (done: the dialog closes), or a promise of a notice text or nothing: the dialog waits,
// then shows the notice (showDialogNotice) or closes.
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
    let waiting = false;

    function submit ()
    {
        if (waiting)
            return;

        const answer = options.check (field.value.trim());

        if (answer && typeof answer.then === "function")
        {
            waiting = true;
            field.readOnly = true;
            whileShown (answer, function (notice)
            {
                if (notice)
                    showDialogNotice (content, status, notice, null);
                else
                    closeDialog();
            });
            return;
        }

        if (answer)
        {
            status.textContent = answer;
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
