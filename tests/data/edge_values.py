#!/usr/bin/env python3
"""Writes edge_values.h: expected values for roots, cube roots, complex
quotients and harmonic means at the ends of the double range.

Roots come from mpmath at 400 bits, quotients and means from exact rational
arithmetic (fractions); every expected value is the double nearest to the
true one (float() of a Fraction rounds correctly, subnormals included).
Run it from this directory: python3 edge_values.py > edge_values.h
"""
import random
import sys
from fractions import Fraction

import mpmath

mpmath.mp.prec = 400
DBL_MAX = sys.float_info.max


def nearest(value):
    """The double nearest to an mpf or a Fraction (inf beyond the doubles)."""
    if isinstance(value, mpmath.mpf):
        man, exp = value.man_exp
        value = Fraction(int(man)) * (Fraction(2) ** int(exp))
    try:
        return float(value)
    except OverflowError:
        return float("inf") if value > 0 else -float("inf")


def wide(rng, lo, hi):
    """A double with a log-uniform magnitude from 10^lo to 10^hi, random sign."""
    return rng.choice((1, -1)) * min(DBL_MAX, nearest(mpmath.power(10, rng.uniform(lo, hi))))


def root_rows(rng):
    degrees = [2, 3, 4, 5, 6, 7, 9, 10, 11, 15, 17, 20, 33, 100, 1001, -1, -2, -3, -5, -7, -10]
    radicands = [1e300, DBL_MAX, 2.0, 10.0, 0.5, 1e-300, 5e-324, 1e-310, 2.2250738585072014e-308, 3.0, 1e100]
    rows = []
    for n in degrees:
        xs = list(radicands) + [abs(wide(rng, -320, 308)) for _ in range(20)]
        for x in xs:
            if x == 0.0:
                continue
            for sign in ((1, -1) if n % 2 else (1,)):
                r = nearest(mpmath.root(mpmath.mpf(x), n))
                if r == 0.0 or r != r or abs(r) == float("inf"):
                    continue
                rows.append((n, sign * x, sign * r))
    return rows


def cube_root_rows(rng):
    """Exact cubes, the ends of the range and wide random operands of both signs: the
    correctly rounded real cube root."""
    xs = [27.0, 64.0, 125.0, 1000.0, 0.001, 8e-300, 1e300, DBL_MAX, 3.0, 2.0, 10.0, 1e-310, 5e-324,
          2.2250738585072014e-308, 0.125, 3.375, 1e-300]
    xs += [abs(wide(rng, -323, 308)) for _ in range(60)]
    rows = []
    for x in xs:
        r = nearest(mpmath.cbrt(mpmath.mpf(x)))
        rows += [(x, r), (-x, -r)]
    return rows


def division_rows(rng):
    rows = [(4.608516705534751e205, -2.2974682391773312e-135, 2.6953460789154984e-242, 1.0259177710699282e82)]
    while len(rows) < 3000:
        a, ai, b, bi = (wide(rng, -307, 307) for _ in range(4))
        rows.append((a, ai, b, bi))
    out = []
    for a, ai, b, bi in rows:
        fa, fai, fb, fbi = map(Fraction, (a, ai, b, bi))
        d = fb * fb + fbi * fbi
        out.append((a, ai, b, bi, nearest((fa * fb + fai * fbi) / d), nearest((fai * fb - fa * fbi) / d)))
    return out


def hmean_rows():
    lists = ["1E-310", "1E-310, 1", "5E-324", "5E-324, 1E-320, 2", "1E-309, 1E-309, 1E-309", "3E-320, 1E300",
             "2.2250738585072014E-308, 1E-315", "-1E-312, 4E-312", "1E-310, -1E-310, 1"]
    out = []
    for text in lists:
        values = [Fraction(float(v)) for v in text.split(", ")]
        out.append((text, nearest(len(values) / sum(1 / v for v in values))))
    return out


def h(x):
    return x.hex() if abs(x) != float("inf") else ("HUGE_VAL" if x > 0 else "-HUGE_VAL")


def main():
    rng = random.Random(20261216)
    print("// Written by edge_values.py (mpmath and fractions); do not edit.")
    print("#ifndef EDGE_VALUES_H\n#define EDGE_VALUES_H\n")
    print("// clang-format off")
    print("struct SRootRow { double dDegree; double dRadicand; double dRoot; };")
    print("static const SRootRow kRootRows[] = {")
    for n, x, r in root_rows(rng):
        print(f"    {{{n}, {h(x)}, {h(r)}}},")
    print("};\n")
    print("struct SCubeRootRow { double dRadicand; double dRoot; };")
    print("static const SCubeRootRow kCubeRootRows[] = {")
    for x, r in cube_root_rows(random.Random(20261217)):
        print(f"    {{{h(x)}, {h(r)}}},")
    print("};\n")
    print("struct SDivisionRow { double a, ai, b, bi, dRe, dIm; };")
    print("static const SDivisionRow kDivisionRows[] = {")
    for row in division_rows(rng):
        print("    {" + ", ".join(h(v) for v in row) + "},")
    print("};\n")
    print("struct SHmeanRow { const char* szValues; double dMean; };")
    print("static const SHmeanRow kHmeanRows[] = {")
    for text, m in hmean_rows():
        print(f'    {{"{text}", {h(m)}}},')
    print("};")
    print("// clang-format on\n\n#endif")


main()
