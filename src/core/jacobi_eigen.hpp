// Eigenvalues and eigenvectors of a small real symmetric matrix by the
// threshold Jacobi method; used for the principal axes of the visual models and
// of the rotational diffusion tensor.
#pragma once

#include <array>
#include <span>

#include "core/numeric.hpp"

namespace mortavel {

// `a` is an n x n symmetric matrix stored column by column with leading
// dimension `lda` (element (i, j), 0-based, at a[i + lda*j]); only its upper
// triangle (i <= j) is read. On return `values` holds the n eigenvalues in
// descending order and `vectors`, stored like `a`, holds the unit eigenvector
// of eigenvalue k in its row k: component i at vectors[k + lda*i]. The sign of
// each eigenvector is whatever the rotations produce.
void jacobi_eigen(std::span<const Real> a, int n, int lda, std::span<Real> values,
            std::span<Real> vectors);

// The 3 x 3 case on the shared column-major type: row k of `vectors`
// (vectors[idx3(k, i)], i = 0..2) is the eigenvector of values[k].
void jacobi_eigen(const Mat3& a, std::array<Real, 3>& values, Mat3& vectors);

}  // namespace mortavel
