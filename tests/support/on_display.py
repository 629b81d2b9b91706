"""Runs a test script on a virtual X display of its own (tests/support/under_xvfb.sh).

    sys.path.insert(0, "<source>/tests/support")
    from on_display import rerun_on_display
    parser.add_argument("--on-display", action="store_true")
    options = parser.parse_args()
    rerun_on_display(__file__, options)     # returns only on the display
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def rerun_on_display(script, options, screen="2560x1600x24"):
    """Unless options.on_display is set, starts script again with the same arguments and
    --on-display, under a display of the given size, in place of this process."""
    if options.on_display:
        return
    runner = os.path.join(HERE, "under_xvfb.sh")
    os.execv(runner, [runner, "--screen", screen, sys.executable, os.path.abspath(script), "--on-display", *sys.argv[1:]])
