// Eigen analysis of real symmetric matrices, the sign convention for eigenvectors and factors,
// and the inverse of a square matrix by LU decomposition: the numerical core of the principal
// components and of the factor scores. Matrices are column-major views with a leading dimension
// and are used in their leading n-by-n (or n-by-m) part.
#pragma once

#include "runtime/array.hpp"

namespace analyses {

// Largest order crout inverts: the size of its double-precision work matrix.
constexpr int kCroutLimit = 500;

// Eigenvalues and eigenvectors of the symmetric n-by-n matrix a (its lower triangle is read):
// Householder reduction to tridiagonal form, then the QL algorithm with implicit shifts,
// accumulating the transformations, in single precision. On return d holds the eigenvalues in
// decreasing order (of equal values the one found later comes first) and column j of a the unit
// eigenvector of d(j); e is work. When an eigenvalue has not converged after 30 QL iterations
// the console says so, n is set to 0 and d and a hold partial results.
void htdql(int& n, int ld, runtime::Span1<float> d, runtime::Span1<float> e,
           runtime::Span1<float> a);

// The sign convention of eigenvectors and factors: each of the m columns of v (rows 1..n) whose
// negative elements have a strictly larger sum of squares than its non-negative ones is negated.
// sgn(j) is -1 for a negated column, else +1.
void gmas(runtime::Span1<float> v, int n, int m, int ld, runtime::Span1<int> sgn);

// Replaces the n-by-n matrix a by its inverse, through a double-precision LU decomposition
// (ludcmp) and one solution (lubksb) per column of the identity. status: 0 the inverse is in a;
// 1 n is above kCroutLimit; 2 the matrix is singular (a row of zeros). After 1 or 2 the console
// has shown the reason and waited for a line, and a is unchanged. det is work.
void crout(runtime::Span1<float> a, int n, float& det, int ld, int& status);

// Crout's LU decomposition with implicit partial pivoting of the n-by-n double-precision matrix
// a (leading dimension np), in place: the unit lower triangle below the diagonal, the upper
// triangle on and above it. indx records the row interchanged at each column, parity is +1 or -1
// by the number of interchanges, vv holds the row scale factors. A zero row is singular: the
// console says so and waits for a line, and status is 2 (else 0). A zero pivot is replaced by
// 1e-20 so that a numerically singular matrix still gives a (useless but finite) result.
void ludcmp(runtime::Span1<double> a, int n, int np, runtime::Span1<int> indx,
            runtime::Span1<double> vv, double& parity, int& status);

// Solves A x = b with the decomposition of ludcmp: forward substitution (starting at the first
// non-zero element of the permuted right-hand side), then back substitution. b becomes x.
void lubksb(runtime::Span1<const double> a, int n, int np, runtime::Span1<const int> indx,
            runtime::Span1<double> b);

}  // namespace analyses
