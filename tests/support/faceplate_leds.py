"""Where the faceplate's output LED column lies in the standalone program's
window, and which of its LEDs glow, read from any picture of the screen.

The editor window keeps the faceplate's aspect 1586:992 and fills its width;
the faceplate sits at the bottom of the window, under the window's own title
bar, so plate pixels map onto the screen from the window's geometry alone.

    sys.path.insert(0, "<source>/tests/support")
    from faceplate_leds import find_window, output_leds
    window = find_window()                        # (x, y, width, height) on the screen
    lit = output_leds(pixel_at, window)           # pixel_at(x, y) -> (red, green, blue)
"""
import subprocess

from time_scale import first_found, scaled
from x11_windows import Windows

PLATE_WIDTH, PLATE_HEIGHT = 1586, 992
OUTPUT_LED_X, LED_WIDTH, LED_HEIGHT = 1421, 40, 11
LED_YS = [246, 263, 279, 296, 312, 329, 345, 362, 378, 395, 411, 428, 444, 461, 478, 494, 511, 527]
_SAMPLE_XS = range(8, LED_WIDTH - 8, 4)


def plate_to_screen(window, plate_x, plate_y):
    """The screen point of a plate point, in whole pixels."""
    x0, y0, width, height = window
    scale = width / PLATE_WIDTH
    top = y0 + height - PLATE_HEIGHT * scale
    return round(x0 + plate_x * scale), round(top + plate_y * scale)


def column_box(window):
    """(x, y, width, height) on the screen holding the whole output column."""
    left, top = plate_to_screen(window, OUTPUT_LED_X, LED_YS[0])
    right, bottom = plate_to_screen(window, OUTPUT_LED_X + LED_WIDTH, LED_YS[-1] + LED_HEIGHT)
    return left, top, right - left + 1, bottom - top + 1


def output_leds(pixel_at, window):
    """For each output LED, top first: whether its middle glows (bright and warm)."""
    lit = []
    for led_y in LED_YS:
        warm = 0
        for dx in _SAMPLE_XS:
            r, g, b = pixel_at(*plate_to_screen(window, OUTPUT_LED_X + dx, led_y + LED_HEIGHT / 2))
            warm += 1 if r > 150 and r - b > 60 else 0
        lit.append(warm * 2 > len(_SAMPLE_XS))
    return lit


def lit_from_bottom(leds):
    """How many LEDs glow in a row from the bottom of the column up."""
    count = 0
    for on in reversed(leds):
        if not on:
            break
        count += 1
    return count


def find_window():
    """(x, y, width, height) of the program's visible window named TORVEL. Other clients'
    windows may come and go meanwhile (see x11_windows)."""
    with Windows() as windows:
        found = first_found(lambda: windows.find(name="^TORVEL$"), 30, interval=0.2)
        if found is None:
            shown = sorted({repr(window.name) for window in windows.find() if window.name})
            raise RuntimeError(f"no TORVEL window appeared within {scaled(30)} s; the named windows shown then: "
                               f"{', '.join(shown) or 'none'}")
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(found[0].id)],
                           capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
