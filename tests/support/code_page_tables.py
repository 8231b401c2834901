"""Writes the code points of every byte of the code pages the tests use, as
the host's Python decodes them, for a build whose C library cannot convert
(the cross sysroots ship no iconv modules). Usage: code_page_tables.py OUT"""
import sys

CODE_PAGES = ("CP866", "CP1251")
# A noncharacter of Unicode, for a byte that the code page leaves undefined.
NO_CHARACTER = 0xFFFF


def code_points(code_page):
    points = []
    for byte in range(256):
        try:
            points.append(ord(bytes([byte]).decode(code_page)))
        except UnicodeDecodeError:
            points.append(NO_CHARACTER)
    return points


def main():
    lines = ["// Written by code_page_tables.py from Python's codecs."]
    for code_page in CODE_PAGES:
        points = ", ".join(f"0x{point:04X}" for point in code_points(code_page))
        lines.append(f'{{"{code_page}", {{{points}}}}},')
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


main()
