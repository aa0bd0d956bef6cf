#!/usr/bin/env python3
"""Writes the golden setup files from their byte lists.

worked-example.cvc: Class B, 2 splitters, background music on zones 1 and 3, logical zone 91
named "Lobby" with zone ids 1 and 2 as components 1 and 2, everything else empty or zero.
new-setup.cvc: a newly constructed setup.

Run from anywhere: python3 tests/data/make-golden.py
"""
import os


def rep(times, chunk):
    return chunk * times


def worked_example():
    out = b""
    out += bytes([0x44, 0x00])
    out += bytes([0x01, 0x00, 0x00, 0x00])
    out += bytes([0x00, 0x00, 0x00, 0x00])
    out += bytes([0x01, 0x00, 0x00, 0x00])
    out += rep(65, bytes([0x00, 0x00, 0x00, 0x00]))
    out += bytes([0x18, 0x00])
    out += bytes([0x05, 0x4C, 0x6F, 0x62, 0x62, 0x79])
    out += rep(23, bytes([0x00]))
    out += bytes([0x18, 0x00])
    out += bytes([0x01, 0x00, 0x00, 0x00])
    out += bytes([0x02, 0x00, 0x00, 0x00])
    out += bytes([0x00, 0x00, 0x00, 0x00])
    out += rep(21, bytes([0x00, 0x00, 0x00, 0x00]))
    out += bytes([0x05, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00])
    out += rep(8, bytes([0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]))
    assert len(out) == 466, len(out)
    return out


def new_setup():
    out = b""
    out += bytes([0x44, 0x00]) + rep(272, b"\x00")
    out += bytes([0x18, 0x00]) + rep(24, b"\x00")
    out += bytes([0x18, 0x00]) + rep(96, b"\x00")
    out += rep(9, bytes([0x05, 0x00]) + rep(5, b"\x00"))
    assert len(out) == 461, len(out)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, content in (("worked-example.cvc", worked_example()),
                          ("new-setup.cvc", new_setup())):
        with open(os.path.join(here, name), "wb") as f:
            f.write(content)
        print(f"{name}: {len(content)} bytes")


if __name__ == "__main__":
    main()
