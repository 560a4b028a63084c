/*
 * Finds the model's rest point and classifies it by the signs of the scale height and the drag and
 * by one discriminant. FindEquilibrium turns away a zero scale height before it calls KindOf,
 * which divides by it.
 */
#include "phase_plane/equilibrium.h"

#include <cmath>

namespace zevlon {

namespace {

EquilibriumKind KindOf(double drag, double scaleHeight) {
    if (scaleHeight < 0) return EquilibriumKind::Saddle;
    // Zero drag fails the test drag > 0 below, so without this line it would come out as an
    // unstable kind.
    if (drag == 0) return EquilibriumKind::Centre;
    // The eigenvalues (-k +- sqrt(k^2 - 4g/h)) / 2 are complex below zero.
    const Extended discriminant = static_cast<Extended>(drag) * drag - 4 * Gravity / scaleHeight;
    // A discriminant of exactly zero, a double real eigenvalue, counts as a node.
    const bool focus = discriminant < 0;
    if (drag > 0) return focus ? EquilibriumKind::StableFocus : EquilibriumKind::StableNode;
    return focus ? EquilibriumKind::UnstableFocus : EquilibriumKind::UnstableNode;
}

}  // namespace

std::optional<Equilibrium> FindEquilibrium(const ModelParams& params) {
    // The negated comparison also refuses a NaN density, which rho <= 0 would let through.
    if (!(params.RelDensity > 0) || params.ScaleHeight == 0) return std::nullopt;
    const double z = static_cast<double>(params.ScaleHeight * std::log(static_cast<Extended>(params.RelDensity)));
    if (!std::isfinite(z)) return std::nullopt;
    return Equilibrium{.Z = z, .V = 0, .Kind = KindOf(params.Drag, params.ScaleHeight)};
}

const char* EquilibriumKindName(EquilibriumKind kind) {
    switch (kind) {
        case EquilibriumKind::Centre:
            return "центр";
        case EquilibriumKind::StableFocus:
            return "устойчивый фокус";
        case EquilibriumKind::StableNode:
            return "устойчивый узел";
        case EquilibriumKind::UnstableFocus:
            return "неустойчивый фокус";
        case EquilibriumKind::UnstableNode:
            return "неустойчивый узел";
        case EquilibriumKind::Saddle:
            return "седло";
    }
    return "";
}

}  // namespace zevlon
