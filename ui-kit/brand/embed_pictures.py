"""Writes the C++ source that holds the brand pictures' bytes.
Usage: embed_pictures.py OUTPUT.cpp PICTURE.png...  (each picture's resource
name is its file name with "." replaced by "_")."""
import os
import sys


def main():
    output, pictures = sys.argv[1], sys.argv[2:]
    lines = ["// Written by embed_pictures.py from the pictures in ui-kit/brand/: do not edit.",
             '#include "VEKBrand.h"', "", "namespace VEKBrand", "{", "namespace", "{"]
    definitions = []
    for path in pictures:
        name = os.path.basename(path).replace(".", "_")
        with open(path, "rb") as f:
            data = f.read()
        lines.append(f"    const unsigned char {name}_bytes[] = {{")
        for start in range(0, len(data), 24):
            lines.append("        " + ",".join(str(b) for b in data[start:start + 24]) + ",")
        lines.append("    };")
        definitions.append(f"const char* {name} = reinterpret_cast<const char*> ({name}_bytes);")
        definitions.append(f"const int {name}Size = {len(data)};")
    lines += ["}", ""] + definitions + ["}", ""]
    with open(output, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
