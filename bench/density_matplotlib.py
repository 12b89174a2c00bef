#!/usr/bin/python3
"""The density picture drawn the leanest honest way with matplotlib, for the comparison with
quarvel-cli render --density: the TAB file of group and three parts read with pandas, the ternary
projection done by hand with numpy, one hexbin over the triangle in viridis with a colour bar, the
Agg backend, and the outline; no grid or numbers, which only make it slower.

    /usr/bin/python3 density_matplotlib.py IN.txt OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

H = np.sqrt(0.75)


def main(source, target):
    table = pd.read_csv(source, sep="\t", header=None, usecols=[1, 2, 3], names=["bottom", "left", "right"],
                        dtype=np.float64, engine="c")
    parts = table.to_numpy()
    total = parts.sum(axis=1)
    x = (parts[:, 2] - parts[:, 0]) / total * 0.5 + 0.5
    y = parts[:, 1] / total * H
    fig = plt.figure(figsize=(16, 12.3), dpi=100)
    ax = fig.add_axes([0.1, 0.1, 0.65, 0.8])
    ax.set_aspect("equal")
    ax.axis("off")
    cells = ax.hexbin(x, y, gridsize=60, cmap="viridis", mincnt=1, extent=(0, 1, 0, H))
    ax.plot([0, 1, 0.5, 0], [0, 0, H, 0], color="black", linewidth=1)
    fig.colorbar(cells, ax=ax, shrink=0.4)
    fig.savefig(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
