// 1-based, column-major arrays: owned vectors and matrices, and views of a stretch of one
// (a REAL(n) argument is a Span1<float>; "the column from row r0" is m.col(j, r0)).
// Index checks are on when DENDRO_CHECK_INDEX is set (the sanitizer build) or in debug builds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#if !defined(DENDRO_CHECK_INDEX) && !defined(NDEBUG)
#define DENDRO_CHECK_INDEX 1
#endif

namespace runtime {

[[noreturn]] inline void index_fault(long i, long lo, long hi) {
  std::fprintf(stderr, "array index %ld outside %ld..%ld\n", i, lo, hi);
  std::abort();
}

inline void check_index([[maybe_unused]] long i, [[maybe_unused]] long lo,
                        [[maybe_unused]] long hi) {
#if DENDRO_CHECK_INDEX
  if (i < lo || i > hi) index_fault(i, lo, hi);
#endif
}

// A view of n consecutive elements, indexed 1..n with x(i).
template <class T>
class Span1 {
 public:
  Span1() = default;
  Span1(T* data, int n) : data_(data), n_(n < 0 ? 0 : n) {}
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T>>>
  Span1(Span1<U> other) : data_(other.data()), n_(other.size()) {}  // NOLINT: to const view

  T& operator()(int i) const {
    check_index(i, 1, n_);
    return data_[i - 1];
  }
  int size() const { return n_; }
  T* data() const { return data_; }
  T* begin() const { return data_; }
  T* end() const { return data_ + n_; }
  // Elements r0..n as a view whose element 1 is element r0 of this one.
  Span1 from(int r0) const {
    check_index(r0, 1, n_ + 1);
    return Span1(data_ + (r0 - 1), n_ - r0 + 1);
  }
  // Elements r0..r0+len-1.
  Span1 sub(int r0, int len) const {
    check_index(r0, 1, n_ + 1);
    check_index(r0 - 1 + len, r0 - 1, n_);
    return Span1(data_ + (r0 - 1), len);
  }
  void fill(const T& value) const {
    for (int i = 0; i < n_; ++i) data_[i] = value;
  }

 private:
  T* data_ = nullptr;
  int n_ = 0;
};

// An owned array indexed 1..n. Made with a fill value, or uninitialised with Vec1::raw(n)
// for storage sized to the limits that is filled before it is read.
template <class T>
class Vec1 {
 public:
  Vec1() = default;
  explicit Vec1(int n, const T& value = T()) : data_(new T[n > 0 ? n : 1]), n_(n > 0 ? n : 0) {
    view().fill(value);
  }
  static Vec1 raw(int n) {
    Vec1 v;
    v.data_.reset(new T[n > 0 ? n : 1]);
    v.n_ = n > 0 ? n : 0;
    return v;
  }
  Vec1(const Vec1& other) : Vec1(raw(other.n_)) {
    for (int i = 0; i < n_; ++i) data_[i] = other.data_[i];
  }
  Vec1& operator=(const Vec1& other) {
    if (this != &other) {
      Vec1 copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Vec1(Vec1&&) noexcept = default;
  Vec1& operator=(Vec1&&) noexcept = default;

  T& operator()(int i) {
    check_index(i, 1, n_);
    return data_[i - 1];
  }
  const T& operator()(int i) const {
    check_index(i, 1, n_);
    return data_[i - 1];
  }
  int size() const { return n_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + n_; }
  Span1<T> view() { return Span1<T>(data_.get(), n_); }
  Span1<const T> view() const { return Span1<const T>(data_.get(), n_); }
  operator Span1<T>() { return view(); }              // NOLINT: pass as an array argument
  operator Span1<const T>() const { return view(); }  // NOLINT
  Span1<T> from(int r0) { return view().from(r0); }
  void fill(const T& value) { view().fill(value); }

 private:
  std::unique_ptr<T[]> data_;
  int n_ = 0;
};

// An owned matrix, column-major, indexed (1..rows, 1..cols).
template <class T>
class Mat {
 public:
  Mat() = default;
  Mat(int rows, int cols, const T& value = T()) : Mat(raw(rows, cols)) { fill(value); }
  static Mat raw(int rows, int cols) {
    Mat m;
    m.rows_ = rows > 0 ? rows : 0;
    m.cols_ = cols > 0 ? cols : 0;
    size_t count = static_cast<size_t>(m.rows_) * static_cast<size_t>(m.cols_);
    m.data_.reset(new T[count > 0 ? count : 1]);
    return m;
  }
  Mat(Mat&&) noexcept = default;
  Mat& operator=(Mat&&) noexcept = default;

  T& operator()(int i, int j) {
    check_index(i, 1, rows_);
    check_index(j, 1, cols_);
    return data_[static_cast<size_t>(j - 1) * static_cast<size_t>(rows_) + (i - 1)];
  }
  const T& operator()(int i, int j) const { return const_cast<Mat*>(this)->operator()(i, j); }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  T* data() { return data_.get(); }
  // Column j as a view of its rows 1..rows, or of rows r0..rows with element 1 at row r0.
  Span1<T> col(int j, int r0 = 1) {
    check_index(j, 1, cols_);
    check_index(r0, 1, rows_ + 1);
    return Span1<T>(
        data_.get() + static_cast<size_t>(j - 1) * static_cast<size_t>(rows_) + (r0 - 1),
        rows_ - r0 + 1);
  }
  // The whole matrix as one view in column-major order (for routines that take the block).
  Span1<T> all() { return Span1<T>(data_.get(), rows_ * cols_); }
  void fill(const T& value) {
    size_t count = static_cast<size_t>(rows_) * static_cast<size_t>(cols_);
    for (size_t k = 0; k < count; ++k) data_[k] = value;
  }

 private:
  std::unique_ptr<T[]> data_;
  int rows_ = 0;
  int cols_ = 0;
};

}  // namespace runtime
