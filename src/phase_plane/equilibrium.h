// The model's rest point and its type. At z* = h ln(rho), v = 0 buoyancy and
// gravity cancel; there rho exp(-z*/h) = 1, so the linearisation is
//   [[0, 1], [-g/h, -k]]
// with trace -k and determinant g/h: a saddle for h < 0, and for h > 0 a
// centre without drag, a focus while k^2 < 4g/h (complex eigenvalues) and a
// node beyond, stable for k > 0 and unstable for k < 0.
#pragma once

#include <optional>

#include "simulation/model.h"

namespace zevlon {

enum class EquilibriumKind { Centre, StableFocus, StableNode, UnstableFocus, UnstableNode, Saddle };

struct Equilibrium {
    double Z = 0;
    double V = 0;
    EquilibriumKind Kind = EquilibriumKind::Centre;
};

// None for rho <= 0 (the buoyancy never balances gravity), for h = 0 (the
// model has no rates there) and where z* lies beyond the double range.
std::optional<Equilibrium> FindEquilibrium(const ModelParams& params);

// The type's name for the window, lower case: "устойчивый фокус".
const char* EquilibriumKindName(EquilibriumKind kind);

}  // namespace zevlon
