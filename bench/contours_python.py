#!/usr/bin/python3
"""The contour picture drawn the leanest honest way in Python, for the comparison with
quarvel-cli render --contours: the TAB file of group and three parts read with pandas; per group
the isometric log-ratio coordinates, sphered by the covariance's Cholesky factor, binned with
numpy's histogram2d on a 256 x 256 grid, smoothed by scipy's gaussian_filter with Scott's
bandwidth, the density at the samples by bilinear interpolation and the levels holding 50, 90 and
95 % of them; matplotlib's contour on the grid mapped into the triangle (a curvilinear grid), the
closed geometric mean as a marker, the outline; Agg backend, no grid or numbers.
(scipy's gaussian_kde would evaluate every sample at every grid node: minutes, not seconds.)

    /usr/bin/python3 contours_python.py IN.txt OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
from scipy.ndimage import gaussian_filter, map_coordinates  # noqa: E402

H = np.sqrt(0.75)
SHARES = (50, 90, 95)
CELLS = 256


def ilr(p):
    logs = np.log(p)
    return np.column_stack(((logs[:, 0] - logs[:, 1]) / np.sqrt(2),
                            np.sqrt(2 / 3) * ((logs[:, 0] + logs[:, 1]) / 2 - logs[:, 2])))


def inverse_ilr(y1, y2):
    logs = np.stack((y1 / np.sqrt(2) + y2 / np.sqrt(6), -y1 / np.sqrt(2) + y2 / np.sqrt(6), -2 * y2 / np.sqrt(6)))
    e = np.exp(logs - logs.max(axis=0))
    return e / e.sum(axis=0)


def to_xy(parts):
    return (parts[2] - parts[0]) * 0.5 + 0.5, parts[1] * H


def group_contours(ax, parts, colour):
    parts = parts[(parts > 0).all(axis=1)]
    y = ilr(parts)
    mean = y.mean(axis=0)
    chol = np.linalg.cholesky(np.cov(y, rowvar=False))
    z = np.linalg.solve(chol, (y - mean).T).T
    h = len(z) ** (-1 / 6)
    lo, hi = z.min() - 3 * h, z.max() + 3 * h
    counts, _, _ = np.histogram2d(z[:, 0], z[:, 1], bins=CELLS, range=[[lo, hi], [lo, hi]])
    step = (hi - lo) / CELLS
    density = gaussian_filter(counts, h / step, mode="constant")
    at = map_coordinates(density, [(z[:, 0] - lo) / step - 0.5, (z[:, 1] - lo) / step - 0.5], order=1)
    at.sort()
    levels = sorted(at[int((1 - s / 100) * len(at))] for s in SHARES)
    centres = lo + (np.arange(CELLS) + 0.5) * step
    g0, g1 = np.meshgrid(centres, centres, indexing="ij")
    y1 = mean[0] + chol[0, 0] * g0
    y2 = mean[1] + chol[1, 0] * g0 + chol[1, 1] * g1
    x, yy = to_xy(inverse_ilr(y1, y2))
    ax.contour(x, yy, density, levels=levels, colors=[colour], linewidths=1)
    mx, my = to_xy(inverse_ilr(np.array(mean[0]), np.array(mean[1])))
    ax.plot([mx], [my], marker="o", markerfacecolor="none", color=colour)
    ax.plot([mx], [my], marker="+", color=colour)


def main(source, target):
    table = pd.read_csv(source, sep="\t", header=None, names=["group", "bottom", "left", "right"], engine="c")
    fig = plt.figure(figsize=(16, 12.3), dpi=100)
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.set_aspect("equal")
    ax.axis("off")
    colours = ["red", "green", "blue", "orange", "purple"]
    for i, (_, rows) in enumerate(table.groupby("group", sort=False)):
        parts = rows[["bottom", "left", "right"]].to_numpy(dtype=np.float64)
        group_contours(ax, parts / parts.sum(axis=1, keepdims=True), colours[i % len(colours)])
    ax.plot([0, 1, 0.5, 0], [0, 0, H, 0], color="black", linewidth=1)
    fig.savefig(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
