import sys, matplotlib; matplotlib.use("Agg")
import matplotlib.pyplot as plt
import zevlon

for method, order in (("euler", 1), ("rk4", 4)):
    passes = [zevlon.run_pass(20 * 2 ** k, method=method, reference=True) for k in range(12)]
    h, e = [p.step for p in passes], [abs(p.pass_table["true_error"][0]) for p in passes]
    line, = plt.loglog(h, e, "o-", label=method)
    plt.loglog(h, [e[6] * (x / h[6]) ** order for x in h], ":", color=line.get_color(), label=f"порядок {order}")
plt.xlabel("шаг"); plt.ylabel("|z(10) − эталон|"); plt.legend()
plt.savefig(sys.argv[1] if len(sys.argv) > 1 else "convergence.png")
