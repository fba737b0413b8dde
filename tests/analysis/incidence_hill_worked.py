#!/usr/bin/env python3
"""The incidence Hill numbers of incidence_hill_test.cpp's lists, worked type
by type from the formulas of Chao et al. (2014) with exact binomials, so that
the test's figures can be made again: python3 incidence_hill_worked.py"""
from math import comb, exp, log


def hill(T, Y):
    Y = [y for y in Y if y > 0]
    U = sum(Y)
    q1 = Y.count(1)
    q2 = Y.count(2)
    pairs = sum(y * (y - 1) for y in Y)

    def shannon_at(t):  # exp(-sum_k (k/U_t) ln(k/U_t) E[Q_k(t)]), E[Q_k(t)] = sum_i C(Y_i,k) C(T-Y_i,t-k) / C(T,t)
        ut = t * U / T
        h = 0.0
        for y in Y:
            for k in range(1, min(y, t) + 1):
                q = comb(y, k) * comb(T - y, t - k) / comb(T, t)
                h -= k / ut * log(k / ut) * q
        return exp(h)

    def simpson_at(t):
        ut = t * U / T
        term = 0.0 if pairs == 0 else (t - 1) / t * T / (T - 1) * pairs / U**2
        return 1 / (1 / ut + term)

    # The entropy estimator for incidence data, A as the paper defines it.
    if q2 > 0:
        A = 2 * q2 / ((T - 1) * q1 + 2 * q2)
    elif q1 > 0:
        A = 2 / ((T - 1) * (q1 - 1) + 2)
    else:
        A = 1.0
    bracket = sum(y / T * sum(1 / k for k in range(y, T)) for y in Y if y < T)
    if q1 > 0 and A < 1:
        bracket += q1 / T * (1 - A) ** (1 - T) * (-log(A) - sum((1 - A) ** r / r for r in range(1, T)))
    shannon_asy = exp(T / U * bracket + log(U / T))
    simpson_asy = (1 - 1 / T) * U * U / pairs if pairs else None

    observed = shannon_at(T)
    before = shannon_at(T - 1) if T > 1 else None

    def shannon_past(tstar):
        if T == 1 or shannon_asy <= before or shannon_asy <= observed:
            return observed
        b = min(max((observed - before) / (shannon_asy - before), 0.0), 1.0)
        return observed + (shannon_asy - observed) * (1 - (1 - b) ** tstar)

    return {
        "U": U, "A": A, "shannon_observed": observed, "simpson_observed": U * U / sum(y * y for y in Y),
        "shannon_asymptote": shannon_asy, "simpson_asymptote": simpson_asy,
        "shannon": {t: shannon_at(t) for t in range(1, T)} | {T + s: shannon_past(s) for s in range(1, 2 * T)},
        "simpson": {t: simpson_at(t) for t in range(1, 3 * T)},
    }


for name, T, Y in [("Worked", 5, [1, 1, 1, 2, 0, 2, 3, 5]),
                   ("no duplicates", 4, [1, 1, 3]),
                   ("no uniques", 4, [2, 2, 3]),
                   ("only uniques", 3, [1, 1, 1, 1])]:
    h = hill(T, Y)
    print(name, "T =", T, "Y =", Y)
    for key in ("U", "A", "shannon_observed", "simpson_observed", "shannon_asymptote", "simpson_asymptote"):
        print(f"  {key} = {h[key]!r}")
    for key in ("shannon", "simpson"):
        print(f"  {key} at t: " + ", ".join(f"{t}: {v!r}" for t, v in h[key].items()))
