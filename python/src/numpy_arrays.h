#pragma once
// numpy arrays over the engine's own memory, without copying: an array that
// takes a vector over (freed when the last array using it goes), and a
// read-only view into memory that a Python object keeps alive.
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace lumbo::python {

template <class T>
pybind11::array_t<T> TakeArray(std::vector<T>&& values) {
    auto* owner = new std::vector<T>(std::move(values));
    pybind11::capsule free(owner, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return pybind11::array_t<T>(static_cast<pybind11::ssize_t>(owner->size()), owner->data(), free);
}

// Rows x cols doubles from `data` (row-major, `stride` doubles from row to
// row), read-only, kept alive by `owner`.
inline pybind11::array_t<double> ReadOnlyView(const double* data, pybind11::ssize_t rows, pybind11::ssize_t cols,
                                               pybind11::ssize_t stride, pybind11::handle owner) {
    const pybind11::ssize_t size = sizeof(double);
    pybind11::array_t<double> array({rows, cols}, {stride * size, size}, data, owner);
    pybind11::detail::array_proxy(array.ptr())->flags &= ~pybind11::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

// One column of such a block, as a one-dimensional read-only view.
inline pybind11::array_t<double> ReadOnlyColumn(const double* data, pybind11::ssize_t rows,
                                                 pybind11::ssize_t stride, pybind11::handle owner) {
    const pybind11::ssize_t size = sizeof(double);
    pybind11::array_t<double> array({rows}, {stride * size}, data, owner);
    pybind11::detail::array_proxy(array.ptr())->flags &= ~pybind11::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

}  // namespace lumbo::python
