/* The yardstick of bench_calls.py: the least a binding of liblcdsim can
 * do, a METH_FASTCALL function per call that takes its ints without any
 * check and calls the library on a panel of its own. What lcdsim's calls
 * cost beyond it is the package's own overhead. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <lcdsim/lcdsim.h>

static lcdsim_panel *panel;

static int arg(PyObject *const *args, int i) { return (int)PyLong_AsLong(args[i]); }

static PyObject *set_dot(PyObject *m, PyObject *const *args, Py_ssize_t n) {
    (void)m;
    (void)n;
    lcdsim_set_dot(panel, arg(args, 0), arg(args, 1));
    Py_RETURN_NONE;
}

static PyObject *get_dot(PyObject *m, PyObject *const *args, Py_ssize_t n) {
    (void)m;
    (void)n;
    return PyBool_FromLong(lcdsim_get_dot(panel, arg(args, 0), arg(args, 1)));
}

static PyObject *line(PyObject *m, PyObject *const *args, Py_ssize_t n) {
    (void)m;
    (void)n;
    lcdsim_line(panel, arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3));
    Py_RETURN_NONE;
}

static PyObject *circle(PyObject *m, PyObject *const *args, Py_ssize_t n) {
    (void)m;
    (void)n;
    lcdsim_circle(panel, arg(args, 0), arg(args, 1), arg(args, 2));
    Py_RETURN_NONE;
}

static PyObject *text(PyObject *m, PyObject *const *args, Py_ssize_t n) {
    (void)m;
    (void)n;
    lcdsim_text_utf8(panel, arg(args, 0), arg(args, 1), PyUnicode_AsUTF8(args[2]), 0);
    Py_RETURN_NONE;
}

static PyObject *clear(PyObject *m, PyObject *unused) {
    (void)m;
    (void)unused;
    lcdsim_clear(panel);
    Py_RETURN_NONE;
}

static PyMethodDef methods[] = {
    {"set_dot", (PyCFunction)(void (*)(void))set_dot, METH_FASTCALL, NULL},
    {"get_dot", (PyCFunction)(void (*)(void))get_dot, METH_FASTCALL, NULL},
    {"line", (PyCFunction)(void (*)(void))line, METH_FASTCALL, NULL},
    {"circle", (PyCFunction)(void (*)(void))circle, METH_FASTCALL, NULL},
    {"text", (PyCFunction)(void (*)(void))text, METH_FASTCALL, NULL},
    {"clear", clear, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module_def = {PyModuleDef_HEAD_INIT, .m_name = "lcdsim_yardstick", .m_size = -1,
                                        .m_methods = methods};

PyMODINIT_FUNC PyInit_lcdsim_yardstick(void) {
    panel = lcdsim_panel_new(128, 64, 2);
    if (panel == NULL) return PyErr_NoMemory();
    return PyModule_Create(&module_def);
}
