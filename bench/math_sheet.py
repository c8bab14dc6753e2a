#!/usr/bin/env python3
"""The math sheet: every math construct set by Tessary and by XeLaTeX with unicode-math in
Latin Modern Math (11pt, one construct a page), and the glyphs of both compared by size and
place as mutool reads them. A measurement run by hand, not a test.

For each construct it prints the largest difference of a glyph's size (in per cent of
XeLaTeX's; 0.4% is its 10.95pt against 11pt), of its vertical place and of its horizontal
place (relative to the first letter or digit, in per cent of the 11pt size) and, with -v
or a construct's name, every glyph's.

Needs xelatex with unicode-math (Debian's texlive-xetex, texlive-latex-recommended),
Latin Modern (fonts-lmodern) and mutool (mupdf-tools).

Usage: bench/math_sheet.py TESSARY OUT_DIR [-v] [CONSTRUCT...]
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import defaultdict

SIZE = 11

# (name, Tessary markup, LaTeX, displayed); "#NUM " numbers the equation.
CASES = [
    ("frac", "a/b + (x+1)/(y-2)", r"\frac{a}{b} + \frac{x+1}{y-2}", True),
    ("frac-inline", "a/b + (x+1)/(y-2)", r"\frac{a}{b} + \frac{x+1}{y-2}", False),
    ("nested-frac", "1/(1 + 1/x)", r"\frac{1}{1 + \frac{1}{x}}", True),
    ("binom", "binom(n, k) + 1", r"\binom{n}{k} + 1", True),
    ("roots", "sqrt(x) + root(3, x+y) + sqrt(a/b)", r"\sqrt{x} + \sqrt[3]{x+y} + \sqrt{\frac{a}{b}}", True),
    ("limits", "lim_(n -> infinity) a_n", r"\lim_{n \to \infty} a_n", True),
    ("bigops", "sum_(i=1)^n i^2 + product_(k=0)^m k", r"\sum_{i=1}^n i^2 + \prod_{k=0}^m k", True),
    ("integral", "integral_0^1 f(x) dif x", r"\int_0^1 f(x) \,\mathrm{d}x", True),
    ("scripts", "x^2 + y_i + z_i^2 + e^(-x^2)", r"x^2 + y_i + z_i^2 + e^{-x^2}", True),
    ("attach", "attach(X, tl: a, br: b) + x_1^2", r"{}^{a}X_{b} + x_1^2", True),
    ("matrix", "mat(1, 2; 3, 4)", r"\begin{pmatrix}1&2\\3&4\end{pmatrix}", True),
    ("cases", "f(x) = cases(1, 0)", r"f(x) = \begin{cases}1\\0\end{cases}", True),
    ("accents", "hat(x) + tilde(a) + arrow(v) + macron(y)", r"\hat{x} + \tilde{a} + \vec{v} + \bar{y}", True),
    ("primes", "f'(x) + g''", "f'(x) + g''", True),
    ("align", r"a &= b + c \ &= d", r"\begin{aligned} a &= b + c\\ &= d\end{aligned}", True),
    ("lr", "lr((a/b)) + lr([x/2])", r"\left(\frac{a}{b}\right) + \left[\frac{x}{2}\right]", True),
    ("floor-ceil", "floor(x/2) + ceil(y)", r"\left\lfloor\frac{x}{2}\right\rfloor + \left\lceil y\right\rceil", True),
    ("text-scripts", 'x^"abc" + e_"max"', r"x^{\text{abc}} + e_{\text{max}}", True),
    ("text-in-frac", '("km")/("h") + "rate"', r"\frac{\text{km}}{\text{h}} + \text{rate}", True),
    ("op-scripts", "x^(sin y) + e^(log n)", r"x^{\sin y} + e^{\log n}", True),
    ("op-frac", "(sin x)/x", r"\frac{\sin x}{x}", False),
    ("op-space", "sin x + cos y", r"\sin x + \cos y", True),
    ("prod-prime", 'product_(p "prime") p', r"\prod_{p\ \text{prime}} p", True),
    ("sum-all", 'sum_("all" i) a_i', r"\sum_{\text{all}\ i} a_i", True),
    ("underbrace", 'underbrace(a + b, "n terms")', r"\underbrace{a + b}_{\text{n terms}}", True),
    ("overbrace", 'overbrace(a + b, "n terms")', r"\overbrace{a + b}^{\text{n terms}}", True),
    ("numbered", "#NUM E = m c^2", "#NUM E = m c^2", True),
]

LATEX = r"""\documentclass{article}
\usepackage[paperwidth=12cm,paperheight=4cm,margin=1cm]{geometry}
\usepackage{amsmath}
\usepackage{unicode-math}
\setmainfont{lmroman10-regular.otf}[ItalicFont=lmroman10-italic.otf]
\setmathfont{latinmodern-math.otf}
\pagestyle{empty}
\begin{document}
\fontsize{%d}{%d}\selectfont
%s
\end{document}
"""

# The same glyph as the two write it.
SAME = {"\u2212": "-", "\u2032": "'", "\u2033": "''"}


def ours(tessary, out, name, src, display):
    numbered = src.startswith("#NUM ")
    src = src[5:] if numbered else src
    body = ('#set math.equation(numbering: "(1)")\n' if numbered else "") + (f"$ {src} $" if display else f"${src}$")
    path = os.path.join(out, name + ".tsr")
    with open(path, "w") as f:
        f.write(f"#set page(width: 12cm, height: 4cm, margin: 1cm)\n#set text(size: {SIZE}pt)\n{body}\n")
    pdf = os.path.join(out, name + "-tessary.pdf")
    done = subprocess.run([tessary, "compile", path, pdf], capture_output=True, text=True)
    if done.returncode != 0:
        print(f"{name}: tessary failed:\n{done.stderr}")
        return None
    return pdf


def latex(out, name, src, display):
    if src.startswith("#NUM "):
        body = r"\begin{equation} " + src[5:] + r" \end{equation}"
    else:
        body = f"\\[ {src} \\]" if display else f"\\noindent ${src}$"
    path = os.path.join(out, name + ".tex")
    with open(path, "w") as f:
        f.write(LATEX % (SIZE, SIZE * 1.2, body))
    done = subprocess.run(["xelatex", "-interaction=batchmode", "-output-directory", out, path], capture_output=True)
    if done.returncode != 0:
        print(f"{name}: xelatex failed, see {os.path.join(out, name + '.log')}")
        return None
    pdf = os.path.join(out, name + "-latex.pdf")
    os.replace(os.path.join(out, name + ".pdf"), pdf)
    return pdf


def glyphs(pdf):
    xml = subprocess.run(["mutool", "draw", "-q", "-F", "stext", "-o", "-", pdf], capture_output=True, text=True).stdout
    out = []
    for font in ET.fromstring(xml).iter("font"):
        size = float(font.get("size"))
        for ch in font.iter("char"):
            c = ch.get("c")
            if c.strip():
                out.append((SAME.get(c, c), float(ch.get("x")), float(ch.get("y")), size))
    return sorted(out, key=lambda g: (g[1], g[2]))


def compare(a, b):
    if sorted(g[0] for g in a) != sorted(g[0] for g in b):
        return None, "glyphs differ: tessary %r, latex %r" % ("".join(g[0] for g in a), "".join(g[0] for g in b))
    by_a, by_b = defaultdict(list), defaultdict(list)
    for g in a:
        by_a[g[0]].append(g)
    for g in b:
        by_b[g[0]].append(g)
    pairs = sorted(((p, q) for c in by_a for p, q in zip(by_a[c], by_b[c])), key=lambda pq: pq[0][1])
    anchors = [pq for pq in pairs if pq[0][0].isalnum()]
    a0, b0 = (anchors or pairs)[0]
    rows, worst_y, worst_x, worst_size = [], (0.0, ""), (0.0, ""), (0.0, "")
    for p, q in pairs:
        dx = ((p[1] - a0[1]) - (q[1] - b0[1])) / SIZE * 100
        dy = ((p[2] - a0[2]) - (q[2] - b0[2])) / SIZE * 100
        rows.append((p[0], dx, dy, p[3], q[3]))
        worst_y = max(worst_y, (abs(dy), p[0]))
        worst_x = max(worst_x, (abs(dx), p[0]))
        worst_size = max(worst_size, (abs(p[3] - q[3]) / q[3] * 100, p[0]))
    return (worst_y, worst_x, worst_size), rows


def main():
    args = sys.argv[1:]
    verbose = "-v" in args
    args = [a for a in args if a != "-v"]
    if len(args) < 2:
        sys.exit(__doc__)
    tessary, out, chosen = args[0], args[1], set(args[2:])
    for tool, package in (("xelatex", "texlive-xetex"), ("mutool", "mupdf-tools")):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: install the Debian package {package}")
    os.makedirs(out, exist_ok=True)
    for name, src, tex, display in CASES:
        if chosen and name not in chosen:
            continue
        a, b = ours(tessary, out, name, src, display), latex(out, name, tex, display)
        if not a or not b:
            continue
        worst, rows = compare(glyphs(a), glyphs(b))
        if worst is None:
            print(f"{name:14s} {rows}")
            continue
        (wy, cy), (wx, cx), (ws, cs) = worst
        print(f"{name:14s} size {ws:4.1f}% ({cs})   vertical {wy:5.1f}% ({cy})   horizontal {wx:5.1f}% ({cx})")
        if verbose or chosen:
            for c, dx, dy, sa, sb in rows:
                print(f"    {c:3s} dx {dx:6.1f}%  dy {dy:6.1f}%  size {sa:.2f} / {sb:.2f}")


if __name__ == "__main__":
    main()
