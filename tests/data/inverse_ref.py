#!/usr/bin/env python3
"""Reference values of the inverse circular and hyperbolic functions.

Writes inverse_ref.h beside this script: one row per function and operand,
computed with mpmath at 2,000 significant digits and rounded once to the
nearest double. The operands are every pair of parts from the grid below, as
complex operands, and every grid value as a real operand (real only, and with
complex results allowed); and real operands next to 1 for the real forms that
would cancel there (asech, atanh, acoth, asec, acsc). Run it again after changing the grid or a rule:

    python3 tests/data/inverse_ref.py

Rules where the functions have no single value, taken from the engine:

- An infinite part is the limit: the value is computed with the part set to
  H = 1e400 and again to 1e800; a part of the value that grows between the
  two grows without bound (it is +-inf), one below 1e-60 decays (it is 0),
  the others have converged. (mpmath loses the sign of a part below its
  working precision, so H and the offsets from a cut stay well inside it.) This gives the values C99's Annex G lists for infinite
  parts, and the reciprocal forms are the function of 1/z with 1/inf = 0.
- On a branch cut the engine keeps its own convention: the value is the limit
  from the side on which the part named in CUTS has the sign given there (for
  example asin of a real x > 1 has a negative imaginary part, the limit from
  below). A zero part of the operand counts as 0 whatever its sign.
- The origin of acoth is the limit along the real axis from the zero's side
  (acoth(-0) = -0 |_ pi/2); acot(0) is pi/2.
- Poles fail with 3110 as 1 / 0 does: atanh and acoth at +-1, atan and acot at
  +-i, asech, acsch, asec and acsc at 0. A real step whose value is complex fails with 3140
  when complex results are not allowed.
"""

import os

import mpmath
from mpmath import mp, mpf, mpc

mp.dps = 2000

# The grid of parts: the engine's text and its value (H for an infinity).
MAGNITUDES = ["0", "1E-320", "1E-300", "1E-170", "1E-10", "0.5", "1", "1.5", "1E10", "1E154", "1E200", "1E308",
              "1E300*1E300"]
H1 = mpf(10) ** 400
H2 = mpf(10) ** 800
TINY = mpf(10) ** -1800  # the offset from a cut (times the operand when that is above 1)


def grid():
    values = []
    for text in MAGNITUDES:
        value = mpmath.inf if text == "1E300*1E300" else mpf(float(text))
        values.append((text, value, False))
        values.append(("-1*0" if text == "0" else "-" + text, -value, text == "0"))
    return values


FUNCTIONS = {
    "asin": mpmath.asin, "acos": mpmath.acos, "atan": mpmath.atan, "acot": mpmath.acot,
    "asec": mpmath.asec, "acsc": mpmath.acsc, "asinh": mpmath.asinh, "acosh": mpmath.acosh,
    "atanh": mpmath.atanh, "acoth": mpmath.acoth, "asech": mpmath.asech, "acsch": mpmath.acsch,
}


def on_real_cut(name, x):
    a = abs(x)
    return {"asin": a > 1, "acos": a > 1, "atanh": a > 1, "asec": 0 < a < 1, "acsc": 0 < a < 1,
            "acoth": 0 < a < 1, "acosh": x < 1, "asech": x < 0 or x > 1}.get(name, False)


def on_imaginary_cut(name, y):
    a = abs(y)
    return {"atan": a > 1, "asinh": a > 1, "acot": 0 < a < 1, "acsch": 0 < a < 1}.get(name, False)


# The engine's side of each cut: (part of the value, its sign) as a function of
# the operand's nonzero part.
CUTS = {
    "asin": lambda x: ("im", -1 if x > 0 else 1),
    "acos": lambda x: ("im", 1 if x > 0 else -1),
    "atanh": lambda x: ("im", -1 if x > 0 else 1),
    "asec": lambda x: ("im", 1 if x > 0 else -1),
    "acsc": lambda x: ("im", -1),
    "acoth": lambda x: ("im", -1 if x > 0 else 1),
    "acosh": lambda x: ("im", 1),
    "asech": lambda x: ("im", 1),
    "atan": lambda y: ("re", 1 if y > 0 else -1),
    "asinh": lambda y: ("re", 1 if y > 0 else -1),
    "acot": lambda y: ("re", -1 if y > 0 else 1),
    "acsch": lambda y: ("re", -1 if y > 0 else 1),
}


def is_pole(name, x, y):
    if name in ("atanh", "acoth"):
        return y == 0 and abs(x) == 1
    if name in ("atan", "acot"):
        return x == 0 and abs(y) == 1
    if name in ("asech", "acsch", "asec", "acsc"):
        return x == 0 and y == 0
    return False


def value(name, x, y, x_negative_zero):
    """The limit where a part is infinite or at the origin (see the rules above)."""
    origin = x == 0 and y == 0 and name == "acoth"
    if not (mpmath.isinf(x) or mpmath.isinf(y) or origin):
        return finite_value(name, x, y)

    def at(h):
        if origin:
            return finite_value(name, -1 / h if x_negative_zero else 1 / h, y)
        return finite_value(name, mpmath.sign(x) * h if mpmath.isinf(x) else x,
                            mpmath.sign(y) * h if mpmath.isinf(y) else y)

    v1, v2 = at(H1), at(H2)
    parts = []
    for p1, p2 in ((v1.real, v2.real), (v1.imag, v2.imag)):
        if abs(p2 - p1) > mpf(10) ** -30 * max(1, abs(p1)) and abs(p2) > abs(p1):
            parts.append(mpmath.sign(p2) * mpmath.inf)
        else:
            parts.append(mpf(0) if abs(p2) < mpf(10) ** -60 else p2)
    return mpc(parts[0], parts[1])


def finite_value(name, x, y):
    f = FUNCTIONS[name]
    if x == 0 and y == 0 and name == "acot":
        return mpc(mp.pi / 2, 0)
    offset = None
    if y == 0 and on_real_cut(name, x):
        offset, along = mpc(0, TINY * max(1, abs(x))), x
    elif x == 0 and on_imaginary_cut(name, y):
        offset, along = mpc(TINY * max(1, abs(y)), 0), y
    if offset is None:
        return f(mpc(x, y))
    part, sign = CUTS[name](along)
    for candidate in (f(mpc(x, y) + offset), f(mpc(x, y) - offset)):
        if mpmath.sign(candidate.real if part == "re" else candidate.imag) == sign:
            return candidate
    raise AssertionError("no side of the cut fits %s(%s, %s)" % (name, x, y))


def as_double(v):
    """The nearest double as a C++ literal (parts below 1e-500 are the 0 of a limit)."""
    if mpmath.isinf(v) or abs(v) > mpf(10) ** 400:
        return "kInf" if v > 0 else "-kInf"
    if abs(v) < mpf(10) ** -500:
        return "0.0"
    d = float(mpmath.nstr(v, 40, min_fixed=1, max_fixed=0))
    if d == 0:
        return "0.0"
    return float.hex(d)


def rows():
    out = []
    values = grid()
    for name in FUNCTIONS:
        for xt, x, xnz in values:
            for yt, y, _ in values:
                if is_pole(name, x, y):
                    out.append('{"%s", \'C\', "%s", "%s", kErrDivisionByZero, 0.0, 0.0},' % (name, xt, yt))
                    continue
                v = value(name, x, y, xnz)
                out.append('{"%s", \'C\', "%s", "%s", kNoError, %s, %s},'
                           % (name, xt, yt, as_double(v.real), as_double(v.imag)))
        for xt, x, xnz in values:
            if is_pole(name, x, 0):
                for mode in ("R", "O"):
                    out.append('{"%s", \'%s\', "%s", "", kErrDivisionByZero, 0.0, 0.0},' % (name, mode, xt))
                continue
            v = value(name, x, mpf(0), xnz)
            re, im = as_double(v.real), as_double(v.imag)
            out.append('{"%s", \'R\', "%s", "", kNoError, %s, %s},' % (name, xt, re, im))
            if im == "0.0":
                out.append('{"%s", \'O\', "%s", "", kNoError, %s, 0.0},' % (name, xt, re))
            else:
                out.append('{"%s", \'O\', "%s", "", kErrResultIsComplex, 0.0, 0.0},' % (name, xt))
    return out


def near_one():
    """Real operands next to 1, where 1/x or 1 - x would cancel: 1 -+ 2^-k, 1 -+ 3 * 2^-k, a sweep of
    0.75 to 1 and 1 to 1.25, and the steps of 1e-7 beyond 1."""
    below, above = set(), set()
    for k in range(2, 54):
        below |= {1 - 2.0 ** -k, 1 - 3 * 2.0 ** -(k + 1)}
        above |= {1 + 2.0 ** -(k - 1), 1 + 3 * 2.0 ** -k}
    below |= {0.75 + i / 256 for i in range(64)}
    above |= {1 + i / 256 for i in range(1, 65)} | {1 + i * 1e-7 for i in range(1, 21)} | {1.0000006757076567}
    return sorted(below), sorted(above)


def real_rows():
    """Real-only rows of the functions whose real forms lose digits next to 1."""
    below, above = near_one()
    out = []
    operands = {"asech": below, "atanh": below + [-x for x in below], "acoth": above + [-x for x in above],
                "asec": above + [-x for x in above], "acsc": above + [-x for x in above]}
    for name, xs in operands.items():
        for x in xs:
            v = FUNCTIONS[name](mpf(x))
            out.append('{"%s", \'O\', "%s", "", kNoError, %s, 0.0},' % (name, repr(x), as_double(v.real)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    body = "\n".join(rows() + real_rows())
    with open(os.path.join(here, "inverse_ref.h"), "w") as f:
        f.write("// Generated by inverse_ref.py (mpmath %s, %d digits): do not edit.\n" % (mpmath.__version__, mp.dps))
        f.write("// {function, 'C' complex operand re |_ im, 'R' real operand with complex results,\n")
        f.write("//  'O' real operand in real-only mode, re, im, error, value re, value im}\n")
        f.write("// clang-format off\n")
        f.write(body)
        f.write("\n    // clang-format on\n")


if __name__ == "__main__":
    main()
