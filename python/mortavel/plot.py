"""Figures of a Result, drawn with matplotlib (imported when a figure is
drawn). Each function returns a matplotlib Figure, which a notebook shows."""

import math


def _figure(**kw):
    # A Figure of its own, not pyplot's: nothing global is changed, and a
    # notebook shows it once, when it is returned.
    from matplotlib.figure import Figure
    return Figure(**kw)


# The properties an extrapolation figure shows, with their labels and the
# factor and unit they are drawn in.
_SHOWN = [
    ("dt", "Dt", 1e7, "1e-7 cm2/s"),
    ("dr", "Dr", 1e-7, "1e7 s-1"),
    ("rg", "Rg", 1e8, "A"),
    ("volume", "V", 1e24, "A3"),
    ("intrinsic_viscosity", "[eta]", 1.0, "cm3/g"),
    ("sedimentation", "s", 1.0, "S"),
]


def extrapolation(result, properties=None):
    """Each property of a shell-model case against the minibead radius sigma:
    the shells' values, the fitted polynomial and its value at sigma = 0."""
    import numpy as np

    shells = result.shells
    if shells is None:
        raise ValueError("%s: a bead model solved directly has no shell series to extrapolate" % result.name)
    fits = result.fits
    shown = [s for s in _SHOWN if s[0] in shells and (properties is None or s[0] in properties)]
    if not shown:
        raise ValueError("%s: none of the properties asked for is in the shell series" % result.name)
    columns = min(3, len(shown))
    rows = math.ceil(len(shown) / columns)
    fig = _figure(figsize=(4.2 * columns, 3.2 * rows), layout="constrained")
    sigma = shells["sigma"]
    line = np.linspace(0.0, float(np.nanmax(sigma)) * 1.05, 50)
    for k, (name, label, scale, unit) in enumerate(shown):
        ax = fig.add_subplot(rows, columns, k + 1)
        ax.plot(sigma, shells[name] * scale, "o", label="shells")
        fit = fits.get(name)
        if fit and fit.get("coefficients"):
            c = [float("nan") if v is None else v for v in fit["coefficients"]]
            ax.plot(line, np.polynomial.polynomial.polyval(line, c) * scale, "-", label="fit")
            ax.plot([0.0], [c[0] * scale], "s", label="sigma = 0")
        ax.set_xlabel("sigma (A)")
        ax.set_ylabel("%s (%s)" % (label, unit))
        ax.set_xlim(left=0.0)
    fig.axes[0].legend(fontsize="small")
    fig.suptitle("%s: extrapolation to zero minibead radius" % result.name)
    return fig


def scattering(result):
    """log P(h) against h (1/A), and p(r) against r (A), of a case that
    computed them (scattering=True, distances=True)."""
    s, d = result.scattering, result.distances
    if s is None and d is None:
        raise ValueError("%s: the case computed neither P(h) nor p(r); "
                         "compute with scattering=True or distances=True" % result.name)
    panels = [p for p in (s, d) if p is not None]
    fig = _figure(figsize=(4.5 * len(panels), 3.4), layout="constrained")
    k = 1
    if s is not None:
        ax = fig.add_subplot(1, len(panels), k)
        ax.semilogy(s.h_per_cm * 1e-8, s.p)
        ax.set_xlabel("h (1/A)")
        ax.set_ylabel("P(h)")
        k += 1
    if d is not None:
        ax = fig.add_subplot(1, len(panels), k)
        ax.plot(d.r_cm * 1e8, d.p_per_cm * 1e-8)
        ax.set_xlabel("r (A)")
        ax.set_ylabel("p(r) (1/A)")
    fig.suptitle(result.name)
    return fig
