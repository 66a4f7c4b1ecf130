// The interaction supermatrix of the direct method: a symmetric matrix of
// order 3N (row and column 3i+k belong to component k of bead i) kept as its
// upper triangle, column after column (the LAPACK "U" packed layout), so that
// it is factorised and inverted in place without a second copy.
//
// The routines that read or write it go through blocks only (put_block,
// get_block and the two block visitors), so another storage or factorisation
// can take its place without touching them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/constants.hpp"
#include "core/numeric.hpp"
#include "solver/supermatrix_storage.hpp"

namespace mortavel {

class PackedSupermatrix : public SupermatrixStorage {
 public:
  // `capacity` in reals; the program's is NSUPMAX (2000 beads). Memory is
  // taken as models need it, never beyond the capacity.
  explicit PackedSupermatrix(long long capacity = constants::nsupmax) : SupermatrixStorage(capacity) {}

  // Number of stored reals of a symmetric matrix of order n.
  static long long packed_size(long long order) { return order * (order + 1) / 2; }

  // Prepares the matrix for a model of `nbeads` beads (order 3N). The contents
  // are left undefined. Throws std::length_error beyond the capacity (the
  // solver entry checks the size, with the program's message, before this).
  void shape(int nbeads);
  int beads() const { return nbeads_; }
  int order() const { return 3 * nbeads_; }

  // Element (p, q), 0-based, of the full symmetric matrix, from either triangle.
  Real element(int p, int q) const;
  // Block (i, j), 0-based beads: t(k, l) = element(3i + k, 3j + l).
  void get_block(int i, int j, Mat3& t) const;
  // Stores the symmetric block t as block (i, j): only the stored triangle is
  // written, and for i == j only the upper triangle of t is read.
  void put_block(int i, int j, const Mat3& t);
  void set_zero();

  // Calls f(i, j, block) for every block with i <= j, column of blocks after
  // column of blocks (storage order, so the reads are contiguous).
  template <class F>
  void for_each_upper_block(F&& f) const;
  // Calls f(i, j, block) for every block with i <= j and stores the block it
  // fills (as put_block does), in storage order.
  template <class F>
  void fill_upper_blocks(F&& f);

  // The packed array, for the factorisation routines.
  Real* packed() { return a_.data(); }
  const Real* packed() const { return a_.data(); }

 private:
  // Offset of the first element of column q (0-based).
  static long long column_start(long long q) { return q * (q + 1) / 2; }
};

template <class F>
void PackedSupermatrix::for_each_upper_block(F&& f) const {
  Mat3 t{};
  for (int j = 0; j < nbeads_; ++j) {
    const Real* c0 = a_.data() + column_start(3LL * j);
    const Real* c1 = a_.data() + column_start(3LL * j + 1);
    const Real* c2 = a_.data() + column_start(3LL * j + 2);
    for (int i = 0; i < j; ++i) {
      const int r = 3 * i;
      t[0] = c0[r]; t[1] = c0[r + 1]; t[2] = c0[r + 2];
      t[3] = c1[r]; t[4] = c1[r + 1]; t[5] = c1[r + 2];
      t[6] = c2[r]; t[7] = c2[r + 1]; t[8] = c2[r + 2];
      f(i, j, static_cast<const Mat3&>(t));
    }
    const int r = 3 * j;  // diagonal block: lower elements mirrored
    t[0] = c0[r];
    t[3] = c1[r];     t[4] = c1[r + 1];
    t[6] = c2[r];     t[7] = c2[r + 1]; t[8] = c2[r + 2];
    t[1] = t[3];  t[2] = t[6];  t[5] = t[7];
    f(j, j, static_cast<const Mat3&>(t));
  }
}

template <class F>
void PackedSupermatrix::fill_upper_blocks(F&& f) {
  Mat3 t{};
  for (int j = 0; j < nbeads_; ++j) {
    Real* c0 = a_.data() + column_start(3LL * j);
    Real* c1 = a_.data() + column_start(3LL * j + 1);
    Real* c2 = a_.data() + column_start(3LL * j + 2);
    for (int i = 0; i < j; ++i) {
      f(i, j, t);
      const int r = 3 * i;
      c0[r] = t[0]; c0[r + 1] = t[1]; c0[r + 2] = t[2];
      c1[r] = t[3]; c1[r + 1] = t[4]; c1[r + 2] = t[5];
      c2[r] = t[6]; c2[r + 1] = t[7]; c2[r + 2] = t[8];
    }
    f(j, j, t);
    const int r = 3 * j;
    c0[r] = t[0];
    c1[r] = t[3]; c1[r + 1] = t[4];
    c2[r] = t[6]; c2[r + 1] = t[7]; c2[r + 2] = t[8];
  }
}

}  // namespace mortavel
