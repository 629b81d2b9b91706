"""A window test whose openbox does not start fails saying why.

Runs the given test command with a stand-in `openbox` first on PATH that prints a
message and exits 1, and checks that the test fails within the limit, its output
holding the stand-in's message and its exit status.

Usage: with_failing_openbox.py [--limit 90] -- COMMAND [ARGS...]
"""
import os
import sys
import tempfile

sys.dont_write_bytecode = True

from failure_check import command_and_limit, judge, run_within

MESSAGE = "openbox stand-in: cannot take the screen"
STAND_IN = f"""#!/bin/sh
echo "{MESSAGE}" >&2
exit 1
"""


def main():
    limit, command = command_and_limit(default_limit=90)
    with tempfile.TemporaryDirectory(prefix="torvel-openbox-stand-in-") as folder:
        stand_in = os.path.join(folder, "openbox")
        with open(stand_in, "w") as script:
            script.write(STAND_IN)
        os.chmod(stand_in, 0o755)
        environment = dict(os.environ, PATH=folder + os.pathsep + os.environ.get("PATH", ""))
        status, output, seconds = run_within(command, environment, limit)
    return judge("with an openbox that prints a message and exits 1", status, output, seconds, limit,
                 {"openbox's message": MESSAGE, "its exit status": "status 1"})


if __name__ == "__main__":
    sys.exit(main())
