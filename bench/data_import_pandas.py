#!/usr/bin/python3
# The peer of bench_data_import: the same CSV file read with pandas, the same milliequivalent
# sums, each sample's percents and the group means, as leanly as a user writes it.
#   /usr/bin/time -f "%e s %M KB" /usr/bin/python3 bench/data_import_pandas.py water.csv
import sys

import pandas as pd

df = pd.read_csv(sys.argv[1])
parts = pd.DataFrame({
    "Na+K": df.Na / 22.99 + df.K / 39.098,
    "Ca+Mg": df.Ca / 20.039 + df.Mg / 12.153,
    "Cl+SO4": df.Cl / 35.453 + df.SO4 / 48.03,
})
percents = parts.div(parts.sum(axis=1), axis=0) * 100
print(len(percents), "samples")
print(percents.groupby(df.Group).mean())
