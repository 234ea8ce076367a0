/* lcdsim._lcdsim: the Python types over liblcdsim. Every cell is drawn by
 * the library; this file only converts arguments, calls the C API and turns
 * its errors into lcdsim.Error. The hot calls (p[x, y], line, circle,
 * clear, text) take the vectorcall paths, so a call costs little more than
 * the library's own work; the package's Python layer (lcdsim/__init__.py)
 * adds what is not on a hot path.
 *
 * A failed call raises before anything reaches the library, or after the
 * library refused (and then changed nothing), so it changes nothing. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <lcdsim/lcdsim.h>

#include <limits.h>
#include <string.h>

/* Set once by PyInit__lcdsim, before the module reaches a caller; raise_error relies on it being
   non-NULL. This variable holds a reference of its own besides the one the module's "Error"
   attribute holds, so deleting that attribute from Python leaves the pointer valid. */
static PyObject *Error; /* lcdsim.Error */

/* Raises lcdsim.Error(message) with .code and .message set. */
static PyObject *raise_error(int code, const char *message) {
    /* The result is NULL on every path, so a function returning an object can write "return
       raise_error(...)"; functions returning int call it and then return -1. Decoding with
       "replace" means a message with broken UTF-8 still gives a str, and the failure is not hidden
       behind a UnicodeDecodeError. */
    PyObject *text = PyUnicode_DecodeUTF8(message, (Py_ssize_t)strlen(message), "replace");
    if (text == NULL) return NULL;
    /* The instance is built by hand because .code and .message are attributes of this one
       exception, not constructor arguments. If the call fails, exc is NULL, the block below is
       skipped and the exception that Python set while failing is the one the caller sees. */
    PyObject *exc = PyObject_CallOneArg(Error, text);
    if (exc != NULL) {
        PyObject *value = PyLong_FromLong(code);
        /* A failure here (out of memory, for instance) leaves its own exception set, so the
           half-filled Error is dropped and NULL returned without touching that exception. The
           attribute setter takes its own reference to value and text, which is why both are
           released on either path. */
        if (value == NULL || PyObject_SetAttrString(exc, "code", value) < 0 ||
            PyObject_SetAttrString(exc, "message", text) < 0) {
            Py_XDECREF(value);
            Py_DECREF(exc);
            Py_DECREF(text);
            return NULL;
        }
        Py_DECREF(value);
        /* PyErr_SetObject takes its own reference, so the one from the constructor call must be
           given up afterwards or each raised error would leak an instance. */
        PyErr_SetObject(Error, exc);
        Py_DECREF(exc);
    }
    Py_DECREF(text);
    return NULL;
}

/* The library's last failure on this thread. */
static PyObject *raise_last(void) { return raise_error(lcdsim_last_error_code(), lcdsim_last_error()); }

/* An int argument: Python ints (bool among them) and objects with __index__
 * (numpy's integers); a float or anything else is a TypeError, a value
 * outside C's int an OverflowError. */
static int as_int(PyObject *o, const char *what, int *out) {
    /* Holds the value in a long first, so that a number between the ranges of int and long can be
       seen and refused instead of being cut short by the cast. Returns 0 with *out set, or -1 with
       a Python exception set and *out untouched; callers only have to pass the failure on. */
    long v;
    if (PyLong_Check(o)) {
        v = PyLong_AsLong(o);
    } else if (!PyFloat_Check(o) && PyIndex_Check(o)) {
        /* PyNumber_Index gives a new reference, released as soon as the C value is taken. The
           float test before it keeps out float subclasses that also define __index__. */
        PyObject *i = PyNumber_Index(o);
        if (i == NULL) return -1;
        v = PyLong_AsLong(i);
        Py_DECREF(i);
    } else {
        PyErr_Format(PyExc_TypeError, "%s must be an integer, not %.100s", what, Py_TYPE(o)->tp_name);
        return -1;
    }
    /* -1 is both a valid argument and PyLong_AsLong's failure value, so only a pending exception
       tells them apart. 2**70 fails here with Python's own OverflowError; 2**40 gets past where
       long has 64 bits and is caught by the range test below. Where long is as narrow as int, that
       test never fires. */
    if (v == -1 && PyErr_Occurred()) return -1;
    if (v < INT_MIN || v > INT_MAX) {
        PyErr_Format(PyExc_OverflowError, "%s %ld is outside the range of a C int", what, v);
        return -1;
    }
    *out = (int)v;
    return 0;
}

/* A cell coordinate: as as_int, but a value no C int holds lies outside
 * every matrix, which the caller treats as any other cell outside. */
static int as_coordinate(PyObject *o, int *out, int *outside) {
    /* Sets *outside only when the number is too large and never resets it, so one flag can collect
       the verdict for both x and y. In that case *out keeps its old value: the caller must look at
       the flag before using the coordinate. */
    PyObject *i;
    int overflow = 0;
    long v;
    /* Both branches leave i as a reference this function owns: the int itself is given an extra
       one, __index__ returns a new one. That lets a single Py_DECREF below serve both. */
    if (PyLong_Check(o)) {
        i = o;
        Py_INCREF(i);
    } else if (!PyFloat_Check(o) && PyIndex_Check(o)) {
        i = PyNumber_Index(o);
        if (i == NULL) return -1;
    } else {
        PyErr_Format(PyExc_TypeError, "cell coordinates must be integers, not %.100s", Py_TYPE(o)->tp_name);
        return -1;
    }
    /* Unlike PyLong_AsLong, this reports a number too big for a long through overflow (1 or -1)
       and sets no exception. So for 2**70 v is -1, no error is pending, and control goes on to
       mark the cell as outside; p[2**70, 0] then reads False instead of raising. */
    v = PyLong_AsLongAndOverflow(i, &overflow);
    Py_DECREF(i);
    if (v == -1 && PyErr_Occurred()) return -1;
    if (overflow != 0 || v < INT_MIN || v > INT_MAX)
        *outside = 1;
    else
        *out = (int)v;
    return 0;
}

/* For the METH_FASTCALL methods, which get a bare array and a count. It must run before args is
   indexed, since nothing else guarantees that args[want - 1] exists. */
static int check_args(const char *function, Py_ssize_t nargs, Py_ssize_t want) {
    if (nargs == want) return 0;
    PyErr_Format(PyExc_TypeError, "%s() takes %zd arguments (%zd given)", function, want, nargs);
    return -1;
}

/* ---------------------------------------------------------------- Panel */

typedef struct {
    /* The library's handle, owned by this object: Panel_new sets it before anyone can see the
       object and Panel_dealloc frees it. It is never NULL in a live Panel, so the methods use it
       without a test. */
    PyObject_HEAD lcdsim_panel *panel;
} PanelObject;

static PyTypeObject PanelType;

/* The work is done in tp_new, not tp_init, so a Panel has its handle from the start and a second
   call of __init__ on it cannot replace the handle and leak the first. The library checks the
   sizes; only their conversion to int happens here. */
static PyObject *Panel_new(PyTypeObject *type, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"width", "height", "pitch", NULL};
    int width = 256, height = 128, pitch = 2;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|iii:Panel", keywords, &width, &height, &pitch)) return NULL;
    lcdsim_panel *p = lcdsim_panel_new(width, height, pitch);
    if (p == NULL) return raise_last();
    PanelObject *self = (PanelObject *)type->tp_alloc(type, 0);
    if (self == NULL) {
        /* No Python object exists yet to own the handle, so it has to be freed by hand on this
           path. Once self->panel is set, Panel_dealloc is responsible for it. */
        lcdsim_panel_free(p);
        return NULL;
    }
    self->panel = p;
    return (PyObject *)self;
}

static void Panel_dealloc(PanelObject *self) {
    lcdsim_panel_free(self->panel);
    Py_TYPE(self)->tp_free((PyObject *)self);
}

static PyObject *Panel_repr(PanelObject *self) {
    return PyUnicode_FromFormat("<lcdsim.Panel %dx%d pitch %d>", lcdsim_width(self->panel),
                                lcdsim_height(self->panel), lcdsim_pitch(self->panel));
}

/* The key of p[x, y]: a tuple of two integers. */
static int cell_key(PyObject *key, int *x, int *y, int *outside) {
    /* Python packs the subscript p[x, y] into one tuple, so p[5] arrives as a bare int and p[1, 2,
       3] as a tuple of three; both are refused here. The size is read with an unchecked macro and
       must follow the tuple test. */
    if (!PyTuple_Check(key) || PyTuple_GET_SIZE(key) != 2) {
        PyErr_Format(PyExc_TypeError, "a cell is p[x, y], two integers; got %.100s", Py_TYPE(key)->tp_name);
        return -1;
    }
    *outside = 0;
    /* The flag is cleared once and then passed to both conversions, so either coordinate can set
       it. The second coordinate is converted even when the first was outside, so that p[2**70,
       "a"] is still a TypeError. */
    if (as_coordinate(PyTuple_GET_ITEM(key, 0), x, outside) < 0) return -1;
    return as_coordinate(PyTuple_GET_ITEM(key, 1), y, outside);
}

static PyObject *Panel_getitem(PanelObject *self, PyObject *key) {
    int x = 0, y = 0, outside;
    if (cell_key(key, &x, &y, &outside) < 0) return NULL;
    /* The flag is tested first because x or y may still hold its initial 0 when a coordinate did
       not fit: without the test p[2**70, 3] would read the cell at (0, 3). */
    if (!outside && lcdsim_get_dot(self->panel, x, y)) Py_RETURN_TRUE;
    Py_RETURN_FALSE;
}

/* Python calls this slot for assignment and for del alike, with value NULL for del. Key and value
   are both checked before anything is drawn, and a value of the wrong type raises even when the
   cell lies outside. */
static int Panel_setitem(PanelObject *self, PyObject *key, PyObject *value) {
    int x = 0, y = 0, outside, lit;
    if (value == NULL) {
        PyErr_SetString(PyExc_TypeError, "cells cannot be deleted; set them to 0");
        return -1;
    }
    if (cell_key(key, &x, &y, &outside) < 0) return -1;
    /* The two bool singletons are compared by address first, which spares the usual call the type
       tests and PyObject_IsTrue. Other integers are judged by truth: 0 darkens the cell and any
       other value, 5 or -1 for example, lights it. */
    if (value == Py_True || value == Py_False) {
        lit = value == Py_True;
    } else if (PyLong_Check(value) || (!PyFloat_Check(value) && PyIndex_Check(value))) {
        lit = PyObject_IsTrue(value);
        if (lit < 0) return -1;
    } else {
        PyErr_Format(PyExc_TypeError, "a cell is set to 1 or 0 (True or False), not %.100s",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    /* Writing to a cell that fits no C int succeeds and does nothing, the counterpart of reading
       it as False. As in Panel_getitem, x and y must not be used when the flag is set. */
    if (outside) return 0;
    if (lit)
        lcdsim_set_dot(self->panel, x, y);
    else
        lcdsim_clear_dot(self->panel, x, y);
    return 0;
}

static PyMappingMethods Panel_mapping = {
    .mp_subscript = (binaryfunc)Panel_getitem,
    .mp_ass_subscript = (objobjargproc)Panel_setitem,
};

/* The three getters ask the library each time and nothing is cached in the object, so they give
   the new values after resize(). With no setter in the table below, assigning to them is an
   AttributeError. */
static PyObject *Panel_width(PanelObject *self, void *closure) {
    (void)closure;
    return PyLong_FromLong(lcdsim_width(self->panel));
}
static PyObject *Panel_height(PanelObject *self, void *closure) {
    (void)closure;
    return PyLong_FromLong(lcdsim_height(self->panel));
}
static PyObject *Panel_pitch(PanelObject *self, void *closure) {
    (void)closure;
    return PyLong_FromLong(lcdsim_pitch(self->panel));
}

static PyGetSetDef Panel_getset[] = {
    {"width", (getter)Panel_width, NULL, "Columns of the matrix.", NULL},
    {"height", (getter)Panel_height, NULL, "Rows of the matrix.", NULL},
    {"pitch", (getter)Panel_pitch, NULL, "Pixels a cell takes when painted.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyObject *Panel_resize(PanelObject *self, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"width", "height", "pitch", NULL};
    /* Starts at the current pitch, and the parser leaves it alone when the argument is absent, so
       resize(128, 64) on a panel of pitch 3 passes 3 on. Width and height have no default; the
       format makes them required. */
    int width, height, pitch = lcdsim_pitch(self->panel);
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "ii|i:resize", keywords, &width, &height, &pitch)) return NULL;
    if (lcdsim_resize(self->panel, width, height, pitch) != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

static PyObject *Panel_clear(PanelObject *self, PyObject *unused) {
    (void)unused;
    lcdsim_clear(self->panel);
    Py_RETURN_NONE;
}

/* All four arguments are converted before the library is called, so a bad last one leaves the
   cells as they were. The names array runs parallel to the positions and only serves the error
   messages. */
static PyObject *Panel_line(PanelObject *self, PyObject *const *args, Py_ssize_t nargs) {
    int v[4];
    static const char *const names[] = {"x1", "y1", "x2", "y2"};
    if (check_args("line", nargs, 4) < 0) return NULL;
    for (int i = 0; i < 4; ++i)
        if (as_int(args[i], names[i], &v[i]) < 0) return NULL;
    lcdsim_line(self->panel, v[0], v[1], v[2], v[3]);
    Py_RETURN_NONE;
}

/* Follows Panel_line's order: count, conversion of all three, then one library call. A negative
   radius passes through, since only the range of a C int is checked here. */
static PyObject *Panel_circle(PanelObject *self, PyObject *const *args, Py_ssize_t nargs) {
    int v[3];
    static const char *const names[] = {"cx", "cy", "r"};
    if (check_args("circle", nargs, 3) < 0) return NULL;
    for (int i = 0; i < 3; ++i)
        if (as_int(args[i], names[i], &v[i]) < 0) return NULL;
    lcdsim_circle(self->panel, v[0], v[1], v[2]);
    Py_RETURN_NONE;
}

/* text(x, y, text, unicode=False): str goes the UTF-8 way, bytes are CP949. */
static PyObject *Panel_text(PanelObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    int x, y, unicode = 0;
    PyObject *text;
    /* In a vectorcall kwnames is NULL when no keywords were given, otherwise a tuple of their
       names. The keyword values are not counted in nargs; they follow the positional ones in args. */
    Py_ssize_t nkw = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
    Py_ssize_t length;
    const char *bytes;
    int result;
    /* Also the bound for given below: it has four slots, and the loop that copies the positional
       arguments relies on nargs being at most 4. */
    if (nargs > 4 || nargs + nkw > 4) {
        PyErr_SetString(PyExc_TypeError, "text() takes x, y, text and unicode=");
        return NULL;
    }
    /* Sorts positional and keyword arguments into one array in the order x, y, text, unicode,
       where NULL means not given. The references are borrowed from the caller and stay valid
       during the call, so nothing is released on the error paths. */
    PyObject *given[4] = {NULL, NULL, NULL, NULL};
    for (Py_ssize_t i = 0; i < nargs; ++i) given[i] = args[i];
    for (Py_ssize_t i = 0; i < nkw; ++i) {
        static const char *const names[] = {"x", "y", "text", "unicode"};
        PyObject *name = PyTuple_GET_ITEM(kwnames, i);
        int slot = -1;
        for (int k = 0; k < 4; ++k)
            if (PyUnicode_CompareWithASCIIString(name, names[k]) == 0) slot = k;
        if (slot < 0) {
            PyErr_Format(PyExc_TypeError, "text() got an unexpected keyword argument '%U'", name);
            return NULL;
        }
        /* The slot may have been filled by position: text(1, 2, "A", x=5) finds slot 0 taken and
           raises, as a Python function would. */
        if (given[slot] != NULL) {
            PyErr_Format(PyExc_TypeError, "text() got multiple values for argument '%U'", name);
            return NULL;
        }
        /* Keyword i has its value at args[nargs + i]. For text(1, 2, "A", unicode=True) nargs is 3
           and nkw is 1, so args[3], the True, goes to slot 3. */
        given[slot] = args[nargs + i];
    }
    if (given[0] == NULL || given[1] == NULL || given[2] == NULL) {
        PyErr_SetString(PyExc_TypeError, "text() needs x, y and the text");
        return NULL;
    }
    if (as_int(given[0], "x", &x) < 0 || as_int(given[1], "y", &y) < 0) return NULL;
    if (given[3] != NULL) {
        /* Only the two bools pass, not any truthy object. This catches a fourth positional
           argument meant as something else, such as text(0, 0, "A", 1). */
        if (!PyBool_Check(given[3])) {
            PyErr_Format(PyExc_TypeError, "unicode must be True or False, not %.100s", Py_TYPE(given[3])->tp_name);
            return NULL;
        }
        unicode = given[3] == Py_True;
    }
    text = given[2];
    if (PyUnicode_Check(text)) {
        bytes = PyUnicode_AsUTF8AndSize(text, &length);
        if (bytes == NULL) return NULL;
        /* The library takes a C string and would see nothing after a null character. Comparing the
           true length with strlen finds one: "ab\0cd" has length 5 but strlen 2, so it raises
           instead of being drawn as "ab". */
        if ((size_t)length != strlen(bytes)) {
            PyErr_SetString(PyExc_ValueError, "embedded null character in the text");
            return NULL;
        }
        /* The buffer in bytes belongs to the str object, which keeps its UTF-8 form cached; it
           must not be freed and lives as long as the argument does. */
        result = lcdsim_text_utf8(self->panel, x, y, bytes, unicode ? LCDSIM_UNICODE : 0u);
    } else if (PyBytes_Check(text)) {
        /* The flag is only defined for the UTF-8 call; lcdsim_text takes no flags. Raising keeps
           the option from being silently dropped for bytes. */
        if (unicode) {
            PyErr_SetString(PyExc_TypeError, "unicode=True composes str text; bytes are CP949");
            return NULL;
        }
        bytes = PyBytes_AS_STRING(text);
        if ((size_t)PyBytes_GET_SIZE(text) != strlen(bytes)) {
            PyErr_SetString(PyExc_ValueError, "embedded null byte in the text");
            return NULL;
        }
        result = lcdsim_text(self->panel, x, y, bytes);
    } else {
        PyErr_Format(PyExc_TypeError, "text must be str (UTF-8) or bytes (CP949), not %.100s", Py_TYPE(text)->tp_name);
        return NULL;
    }
    if (result != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* A layout's name, as lcdsim-render --export names it. */
static int layout_of(PyObject *name, lcdsim_layout *out) {
    /* Names are matched exactly, case included, so "Pages" is unknown. Returns 0 with *out set, or
       -1 with an exception set: TypeError for anything but a str, lcdsim.Error with code
       LCDSIM_EFORMAT for an unknown name, the same class as the library's own failures. */
    static const struct {
        const char *name;
        lcdsim_layout layout;
    } layouts[] = {{"pages", LCDSIM_LAYOUT_PAGES}, {"ks0108", LCDSIM_LAYOUT_KS0108}, {"rows", LCDSIM_LAYOUT_ROWS}};
    if (!PyUnicode_Check(name)) {
        PyErr_Format(PyExc_TypeError, "a layout is a str (pages, ks0108 or rows), not %.100s", Py_TYPE(name)->tp_name);
        return -1;
    }
    for (size_t i = 0; i < sizeof layouts / sizeof layouts[0]; ++i)
        if (PyUnicode_CompareWithASCIIString(name, layouts[i].name) == 0) {
            *out = layouts[i].layout;
            return 0;
        }
    /* The repr puts the name in quotes and escapes control characters, so an odd name stays
       readable in the message. shown points into repr, which therefore has to live until the
       message has been formatted. */
    PyObject *repr = PyObject_Repr(name);
    if (repr == NULL) return -1;
    const char *shown = PyUnicode_AsUTF8(repr);
    if (shown == NULL) {
        Py_DECREF(repr);
        return -1;
    }
    char message[256];
    /* The name is cut at 180 bytes; with 15 bytes of text before it and 32 after, the longest
       message is 227 bytes and fits the buffer. The cut may fall inside a UTF-8 character, which
       raise_error's "replace" decoding turns into a replacement mark. */
    PyOS_snprintf(message, sizeof message, "unknown layout %.180s; expected pages, ks0108 or rows", shown);
    Py_DECREF(repr);
    raise_error(LCDSIM_EFORMAT, message);
    return -1;
}

static PyObject *Panel_export(PanelObject *self, PyObject *layout_name) {
    lcdsim_layout layout;
    if (layout_of(layout_name, &layout) < 0) return NULL;
    /* The size depends on both the panel and the layout, so it is asked for right before the
       export, with the same two arguments, and passed on as the capacity of the buffer. */
    size_t size = lcdsim_frame_size(self->panel, layout);
    /* With NULL as its source the bytes object has uninitialised contents. Writing into it is
       allowed only because no other code has seen it yet; if the export fails it is dropped and
       never returned. */
    PyObject *out = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)size);
    if (out == NULL) return NULL;
    if (lcdsim_export_frame(self->panel, layout, (unsigned char *)PyBytes_AS_STRING(out), size) != LCDSIM_OK) {
        Py_DECREF(out);
        return raise_last();
    }
    return out;
}

static PyObject *Panel_load(PanelObject *self, PyObject *const *args, Py_ssize_t nargs) {
    lcdsim_layout layout;
    Py_buffer view;
    int result;
    if (check_args("load", nargs, 2) < 0) return NULL;
    if (layout_of(args[0], &layout) < 0) return NULL;
    /* A str offers no buffer and would fail below anyway; the test is here for the clearer
       message. */
    if (PyUnicode_Check(args[1])) {
        PyErr_SetString(PyExc_TypeError, "a frame is bytes-like, not str");
        return NULL;
    }
    /* PyBUF_SIMPLE asks for one contiguous run of bytes, so bytes, bytearray and contiguous
       memoryviews work without a copy. While the view is held a bytearray cannot be resized, so
       every path after this line must release it; the length goes to the library, which compares
       it with the panel. */
    if (PyObject_GetBuffer(args[1], &view, PyBUF_SIMPLE) < 0) return NULL;
    result = lcdsim_import_frame(self->panel, layout, (const unsigned char *)view.buf, (size_t)view.len);
    PyBuffer_Release(&view);
    if (result != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* An optional str option; NULL for None. */
static int optional_str(PyObject *o, const char *what, const char **out) {
    /* On success *out is NULL or points into o's cached UTF-8 form. The pointer is borrowed: it is
       good only while the caller's argument lives, which is enough for the library calls made
       before the method returns. */
    if (o == Py_None) {
        *out = NULL;
        return 0;
    }
    if (!PyUnicode_Check(o)) {
        PyErr_Format(PyExc_TypeError, "%s must be a str or None, not %.100s", what, Py_TYPE(o)->tp_name);
        return -1;
    }
    *out = PyUnicode_AsUTF8(o);
    return *out == NULL ? -1 : 0;
}

/* The look and scale of a picture or window; scale None is the default. */
static int picture_options(PyObject *look, PyObject *scale, PyObject *name, lcdsim_save_options *opt) {
    /* Starts from the library's initialiser so that members no argument sets keep their defaults.
       name has two empty forms: NULL from callers that take no such argument, and Py_None when the
       user left it out. */
    lcdsim_save_options init = LCDSIM_SAVE_OPTIONS_INIT;
    *opt = init;
    if (optional_str(look, "look", &opt->look) < 0) return -1;
    if (name != NULL && optional_str(name, "name", &opt->name) < 0) return -1;
    if (scale != Py_None) {
        /* bool is a subclass of int, so as_int would turn True into a scale of 1. The test has to
           come before that call. */
        if (PyBool_Check(scale)) {
            PyErr_SetString(PyExc_TypeError, "scale must be an integer, not bool");
            return -1;
        }
        if (as_int(scale, "scale", &opt->scale) < 0) return -1;
        /* 0 would mean the default to the library; here it is a bad scale. */
        if (opt->scale == 0) {
            raise_error(LCDSIM_EINVAL, "expected a scale of 1 or more, got 0");
            return -1;
        }
    }
    return 0;
}

/* _save(path, format, look=None, scale=None, name=None): the format is given. */
static PyObject *Panel_save(PanelObject *self, PyObject *args, PyObject *kwds) {
    /* Path goes through PyUnicode_FSConverter, which accepts str, bytes and path objects, encodes
       for the file system and rejects embedded nulls. It stores a new bytes object in path, so
       each return after a successful parse must release it; if a later argument fails to parse,
       Python releases it itself. */
    static char *keywords[] = {"path", "format", "look", "scale", "name", NULL};
    PyObject *path = NULL, *look = Py_None, *scale = Py_None, *name = Py_None;
    const char *format;
    lcdsim_save_options opt;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "O&s|OOO:save", keywords, PyUnicode_FSConverter, &path, &format,
                                     &look, &scale, &name))
        return NULL;
    if (picture_options(look, scale, name, &opt) < 0) {
        Py_DECREF(path);
        return NULL;
    }
    int result = lcdsim_save(self->panel, PyBytes_AS_STRING(path), format, &opt);
    Py_DECREF(path);
    if (result != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* _picture(look=None, scale=None) -> (width, height, RGBA bytes): the
 * picture lcdsim_save's png holds, painted into memory by the library. */
static PyObject *Panel_picture(PanelObject *self, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"look", "scale", NULL};
    PyObject *look = Py_None, *scale = Py_None;
    lcdsim_save_options opt;
    int width = 0, height = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|OO:_picture", keywords, &look, &scale)) return NULL;
    if (picture_options(look, scale, NULL, &opt) < 0) return NULL;
    /* The size comes from the same opt that the painting uses, since look and scale may change it.
       Passing different options to the two calls would make the buffer the wrong size. */
    if (lcdsim_picture_size(self->panel, &opt, &width, &height) != LCDSIM_OK) return raise_last();
    /* Four bytes a pixel: a picture of 512 by 256 takes 524288. Width is widened to size_t before
       the first multiplication, so the product is not computed in int. */
    const size_t size = (size_t)width * (size_t)height * 4u;
    PyObject *rgba = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)size);
    if (rgba == NULL) return NULL;
    if (lcdsim_picture_rgba(self->panel, &opt, (unsigned char *)PyBytes_AS_STRING(rgba), size) != LCDSIM_OK) {
        Py_DECREF(rgba);
        return raise_last();
    }
    /* The N format hands over the reference to rgba instead of adding one, so it must not be
       released afterwards, not even when building the tuple fails. */
    return Py_BuildValue("(iiN)", width, height, rgba);
}

/* _expect_frame(path, diff_png, flags) -> (result, report) */
static PyObject *Panel_expect_frame(PanelObject *self, PyObject *args) {
    PyObject *path = NULL, *diff = NULL;
    unsigned int flags;
    char report[1024];
    if (!PyArg_ParseTuple(args, "O&O&I:_expect_frame", PyUnicode_FSConverter, &path, PyUnicode_FSConverter, &diff,
                          &flags))
        return NULL;
    /* Only a negative result is a failure that raises. The others are outcomes, a differing frame
       among them, and go back to Python together with the report, where the caller decides what
       they mean. */
    int result = lcdsim_expect_frame(self->panel, PyBytes_AS_STRING(path), PyBytes_AS_STRING(diff), flags, report,
                                     sizeof report);
    Py_DECREF(path);
    Py_DECREF(diff);
    if (result < 0) return raise_last();
    return Py_BuildValue("(is)", result, report);
}

static PyObject *Panel_save_frame(PanelObject *self, PyObject *arg) {
    PyObject *path = NULL;
    /* The converter returns 0 on failure, not -1, and then has set the exception. On success path
       is a new bytes object that this function releases after the library call. */
    if (!PyUnicode_FSConverter(arg, &path)) return NULL;
    int result = lcdsim_save_frame(self->panel, PyBytes_AS_STRING(path));
    Py_DECREF(path);
    if (result != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* The flags decide the signature Python calls with: METH_FASTCALL an array and a count,
   METH_VARARGS a tuple, METH_NOARGS and METH_O a single object. The cast through void (*)(void)
   silences the compiler's check, so flag and function must be kept in step by hand. Names with a
   leading underscore have no docstring and are meant for the package's Python layer. */
static PyMethodDef Panel_methods[] = {
    {"resize", (PyCFunction)(void (*)(void))Panel_resize, METH_VARARGS | METH_KEYWORDS,
     "resize(width, height, pitch=None): a new size (and pitch); every cell dark."},
    {"clear", (PyCFunction)Panel_clear, METH_NOARGS, "clear(): darkens every cell."},
    {"line", (PyCFunction)(void (*)(void))Panel_line, METH_FASTCALL,
     "line(x1, y1, x2, y2): lights the cells from (x1, y1) up to, not including, (x2, y2)."},
    {"circle", (PyCFunction)(void (*)(void))Panel_circle, METH_FASTCALL,
     "circle(cx, cy, r): lights the circle of radius r around (cx, cy)."},
    {"text", (PyCFunction)(void (*)(void))Panel_text, METH_FASTCALL | METH_KEYWORDS,
     "text(x, y, text, unicode=False): str as UTF-8 (unicode=True composes every modern syllable), "
     "bytes as CP949, as the dialog draws its text."},
    {"export", (PyCFunction)Panel_export, METH_O, "export(layout) -> bytes: the frame in pages, ks0108 or rows."},
    {"load", (PyCFunction)(void (*)(void))Panel_load, METH_FASTCALL,
     "load(layout, data): every cell from a frame in pages, ks0108 or rows of exactly the panel's size."},
    {"_save", (PyCFunction)(void (*)(void))Panel_save, METH_VARARGS | METH_KEYWORDS, NULL},
    {"_expect_frame", (PyCFunction)Panel_expect_frame, METH_VARARGS, NULL},
    {"_picture", (PyCFunction)(void (*)(void))Panel_picture, METH_VARARGS | METH_KEYWORDS, NULL},
    {"save_frame", (PyCFunction)Panel_save_frame, METH_O,
     "save_frame(path): the cells in the format path's extension names (.pbm, .png one pixel a cell, .cells, ...)."},
    {NULL, NULL, 0, NULL},
};

/* Subscripting is given through the mapping slots, not the sequence ones, because a sequence takes
   a single integer index and p[x, y] passes a tuple. BASETYPE lets Python code subclass Panel; the
   "O!" arguments of Window and Controller accept such subclasses too. */
static PyTypeObject PanelType = {
    PyVarObject_HEAD_INIT(NULL, 0).tp_name = "lcdsim._lcdsim.Panel",
    .tp_basicsize = sizeof(PanelObject),
    .tp_dealloc = (destructor)Panel_dealloc,
    .tp_repr = (reprfunc)Panel_repr,
    .tp_as_mapping = &Panel_mapping,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "Panel(width=256, height=128, pitch=2): a matrix of cells, all dark.",
    .tp_methods = Panel_methods,
    .tp_getset = Panel_getset,
    .tp_new = Panel_new,
};

/* --------------------------------------------------------------- Window */

typedef struct {
    /* NULL once the window is closed; that is the whole open or closed state, tested by check_open
       and Window_closed. Window_close_now clears it together with panel. */
    PyObject_HEAD lcdsim_window *window;
    PyObject *panel; /* kept alive while the window is open */
} WindowObject;

static PyObject *Window_new(PyTypeObject *type, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"panel", "title", "look", "scale", NULL};
    PyObject *panel, *title = Py_None, *look = Py_None, *scale = Py_None;
    const char *title_text;
    lcdsim_save_options opt;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "O!|OOO:Window", keywords, &PanelType, &panel, &title, &look, &scale))
        return NULL;
    /* The texts behind title_text and opt.look are borrowed from the arguments, which live until
       this function returns. All checks come before the window is opened, so a bad argument never
       makes one appear. */
    if (optional_str(title, "title", &title_text) < 0 || picture_options(look, scale, NULL, &opt) < 0) return NULL;
    /* The test of title_text comes first because title may be None, on which the PyUnicode calls
       below must not be used. A null character would cut the title short in C, so it is refused. */
    if (title_text != NULL && (size_t)PyUnicode_GET_LENGTH(title) > 0 &&
        PyUnicode_FindChar(title, 0, 0, PyUnicode_GET_LENGTH(title), 1) >= 0) {
        PyErr_SetString(PyExc_ValueError, "embedded null character in the title");
        return NULL;
    }
    lcdsim_window *window = lcdsim_window_open(((PanelObject *)panel)->panel, title_text, &opt);
    if (window == NULL) return raise_last();
    WindowObject *self = (WindowObject *)type->tp_alloc(type, 0);
    if (self == NULL) {
        /* The window is already open but no Python object owns it, so it is closed by hand. The
           reference to panel is taken only further down and needs no undoing here. */
        lcdsim_window_close(window);
        return NULL;
    }
    self->window = window;
    Py_INCREF(panel);
    self->panel = panel;
    return (PyObject *)self;
}

/* Shared by close() and the destructor. The window goes first because it was opened on the panel's
   handle, and dropping the last reference to the Panel frees that handle. Py_CLEAR sets the
   pointer to NULL before releasing it and accepts NULL, so a second pass, such as close() followed
   by the destructor, does not release the panel twice. */
static void Window_close_now(WindowObject *self) {
    lcdsim_window_close(self->window);
    self->window = NULL;
    Py_CLEAR(self->panel);
}

static void Window_dealloc(WindowObject *self) {
    Window_close_now(self);
    Py_TYPE(self)->tp_free((PyObject *)self);
}

/* Returns 0 when open, or -1 with lcdsim.Error (LCDSIM_EINVAL) already set. Methods that hand
   self->window to the library for use call it first, since the pointer is NULL after close(). */
static int check_open(WindowObject *self) {
    if (self->window != NULL) return 0;
    raise_error(LCDSIM_EINVAL, "the window is closed");
    return -1;
}

static PyObject *Window_present(WindowObject *self, PyObject *unused) {
    (void)unused;
    if (check_open(self) < 0) return NULL;
    if (lcdsim_window_present(self->window) != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* _wait(timeout_ms) -> None or (type, key, text, x, y, button), as ints and
 * the text. Waits in slices so that Ctrl+C (and other signals Python
 * handles) interrupts a long wait, letting other threads run meanwhile. */
static PyObject *Window_wait(WindowObject *self, PyObject *arg) {
    enum { kSliceMs = 50 };
    int timeout, result;
    lcdsim_event ev;
    if (as_int(arg, "timeout_ms", &timeout) < 0) return NULL;
    if (timeout < -1) {
        PyErr_SetString(PyExc_ValueError, "timeout_ms is -1 (for ever), 0 (poll) or a number of milliseconds");
        return NULL;
    }
    if (check_open(self) < 0) return NULL;
    for (;;) {
        /* For a timeout of 120 the slices are 50, 50 and 20: the rest goes 120, 70, 20, 0 and None
           is returned. A timeout of 0 gives a single slice of 0, one poll, then None. With -1 each
           slice is 50 and the rest is never counted down. */
        const int slice = timeout == -1 || timeout > kSliceMs ? kSliceMs : timeout;
        Py_BEGIN_ALLOW_THREADS
        result = lcdsim_window_wait(self->window, &ev, slice);
        Py_END_ALLOW_THREADS
        if (result < 0) return raise_last();
        if (result > 0) break;
        /* The rest is counted in slices asked for, not measured with a clock. An event or a
           failure has already left the loop above, so only a slice that passed without either is
           subtracted. */
        if (timeout != -1) {
            timeout -= slice;
            if (timeout <= 0) Py_RETURN_NONE;
        }
        /* Runs the Python handlers of signals that came in during the slice. Ctrl+C by default
           raises KeyboardInterrupt here, so it takes effect within about one slice, even in an
           endless wait. */
        if (PyErr_CheckSignals() < 0) return NULL;
    }
    return Py_BuildValue("(iisiii)", (int)ev.type, (int)ev.key, ev.text, ev.x, ev.y, (int)ev.button);
}

static PyObject *Window_close(WindowObject *self, PyObject *unused) {
    (void)unused;
    Window_close_now(self);
    Py_RETURN_NONE;
}

static PyObject *Window_closed(WindowObject *self, void *closure) {
    (void)closure;
    return PyBool_FromLong(self->window == NULL);
}

static PyObject *Window_panel(WindowObject *self, void *closure) {
    (void)closure;
    /* After close() the reference is gone and None stands in for it. Otherwise the caller gets a
       new reference, as a getter must return, so the Panel may outlive the window. */
    if (self->panel == NULL) Py_RETURN_NONE;
    Py_INCREF(self->panel);
    return self->panel;
}

static PyMethodDef Window_methods[] = {
    {"present", (PyCFunction)Window_present, METH_NOARGS,
     "present(): shows the panel as it is now (under LCDSIM_DUMP, writes it there)."},
    {"_wait", (PyCFunction)Window_wait, METH_O, NULL},
    {"close", (PyCFunction)Window_close, METH_NOARGS, "close(): closes the window; closing twice is allowed."},
    {NULL, NULL, 0, NULL},
};

static PyGetSetDef Window_getset[] = {
    {"closed", (getter)Window_closed, NULL, "True once the window is closed.", NULL},
    {"panel", (getter)Window_panel, NULL, "The panel shown; None once closed.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* As with Panel, the object is made in tp_new, so an existing Window has had its handle opened
   successfully; there is no state for a window not yet opened. */
static PyTypeObject WindowType = {
    PyVarObject_HEAD_INIT(NULL, 0).tp_name = "lcdsim._lcdsim.Window",
    .tp_basicsize = sizeof(WindowObject),
    .tp_dealloc = (destructor)Window_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "Window(panel, title=None, look=None, scale=None): the panel in a live window.",
    .tp_methods = Window_methods,
    .tp_getset = Window_getset,
    .tp_new = Window_new,
};

/* ----------------------------------------------------------- Controller */

typedef struct {
    /* Owned by this object and set for its whole life: there is no close(), so the methods need no
       test like check_open. */
    PyObject_HEAD lcdsim_controller *controller;
    PyObject *panel;  /* the panel it writes, kept alive */
    PyObject *module; /* its name, as given */
} ControllerObject;

static PyObject *Controller_new(PyTypeObject *type, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"panel", "module", NULL};
    PyObject *panel, *name;
    const char *module;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "O!U:Controller", keywords, &PanelType, &panel, &name))
        return NULL;
    Py_ssize_t length;
    module = PyUnicode_AsUTF8AndSize(name, &length);
    if (module == NULL) return NULL;
    /* The U format only ensures that name is a str. A null character inside it would make the
       library look up a shorter name than the one kept in self->module, so the lengths must agree. */
    if ((size_t)length != strlen(module)) {
        PyErr_SetString(PyExc_ValueError, "embedded null character in the module's name");
        return NULL;
    }
    lcdsim_controller *c = lcdsim_controller_new(((PanelObject *)panel)->panel, module);
    if (c == NULL) return raise_last();
    ControllerObject *self = (ControllerObject *)type->tp_alloc(type, 0);
    if (self == NULL) {
        /* Same rule as in the other constructors: until self owns the controller, a failure has to
           free it here. The references to panel and name are taken only after this point. */
        lcdsim_controller_free(c);
        return NULL;
    }
    self->controller = c;
    Py_INCREF(panel);
    self->panel = panel;
    Py_INCREF(name);
    self->module = name;
    return (PyObject *)self;
}

static void Controller_dealloc(ControllerObject *self) {
    /* The controller was made on the panel's handle, so it is freed before the reference that
       keeps the Panel alive is dropped. In the other order, the last reference could free the
       panel under it. */
    lcdsim_controller_free(self->controller);
    Py_CLEAR(self->panel);
    Py_CLEAR(self->module);
    Py_TYPE(self)->tp_free((PyObject *)self);
}

static PyObject *Controller_reset(ControllerObject *self, PyObject *unused) {
    (void)unused;
    if (lcdsim_controller_reset(self->controller) != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

/* power_on(seed=None): RAM zero, or the pattern of seed. */
static PyObject *Controller_power_on(ControllerObject *self, PyObject *args, PyObject *kwds) {
    static char *keywords[] = {"seed", NULL};
    PyObject *seed = Py_None;
    unsigned long value = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|O:power_on", keywords, &seed)) return NULL;
    /* None and 0 are different requests: power_on() passes a flag of 0, power_on(0) passes 1 with
       the value 0. The flag is taken from seed itself, because value is 0 in both cases. */
    if (seed != Py_None) {
        if (!PyLong_Check(seed)) {
            PyErr_Format(PyExc_TypeError, "seed must be an integer or None, not %.100s", Py_TYPE(seed)->tp_name);
            return NULL;
        }
        value = PyLong_AsUnsignedLong(seed);
        /* The largest unsigned long doubles as the failure value, so a pending exception decides.
           A negative seed fails here with Python's OverflowError; 2**32 passes where long has 64
           bits and is stopped by the UINT_MAX test, so the cast below loses nothing. */
        if (value == (unsigned long)-1 && PyErr_Occurred()) return NULL;
        if (value > UINT_MAX) {
            PyErr_SetString(PyExc_OverflowError, "seed is outside the range of a C unsigned int");
            return NULL;
        }
    }
    if (lcdsim_controller_power_on(self->controller, seed != Py_None, (unsigned)value) != LCDSIM_OK)
        return raise_last();
    Py_RETURN_NONE;
}

/* The shape lcdsim_controller_command and lcdsim_controller_data share: controller, chip, bytes,
   length. It lets send serve both with only the function differing. */
typedef int (*transaction)(lcdsim_controller *, int, const unsigned char *, size_t);

/* command(bytes, chip=1) and data(bytes, chip=1): any bytes-like object. */
static PyObject *send(ControllerObject *self, PyObject *args, PyObject *kwds, const char *format, transaction call) {
    static char *keywords[] = {"bytes", "chip", NULL};
    PyObject *bytes;
    int chip = 1, result;
    Py_buffer view;
    if (!PyArg_ParseTupleAndKeywords(args, kwds, format, keywords, &bytes, &chip)) return NULL;
    if (PyUnicode_Check(bytes) || PyObject_GetBuffer(bytes, &view, PyBUF_SIMPLE) < 0) {
        /* Whatever error the buffer request set is replaced, so a str, an int and a non-contiguous
           view all give the same TypeError. For a str no request was made and there is nothing to
           clear. No view is held on this path, so none is released. */
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "bytes must be bytes-like (bytes, bytearray, memoryview), not %.100s",
                     Py_TYPE(bytes)->tp_name);
        return NULL;
    }
    result = call(self->controller, chip, (const unsigned char *)view.buf, (size_t)view.len);
    /* The view must stay held until the call has returned, as the library reads straight from the
       caller's memory. It is released before the result is looked at, so success and failure both
       pass through here. */
    PyBuffer_Release(&view);
    if (result != LCDSIM_OK) return raise_last();
    Py_RETURN_NONE;
}

static PyObject *Controller_command(ControllerObject *self, PyObject *args, PyObject *kwds) {
    return send(self, args, kwds, "O|i:command", lcdsim_controller_command);
}

static PyObject *Controller_data(ControllerObject *self, PyObject *args, PyObject *kwds) {
    return send(self, args, kwds, "O|i:data", lcdsim_controller_data);
}

static PyObject *Controller_ignored(ControllerObject *self, void *closure) {
    (void)closure;
    return PyLong_FromUnsignedLongLong(lcdsim_controller_ignored(self->controller));
}

static PyObject *Controller_chips(ControllerObject *self, void *closure) {
    (void)closure;
    return PyLong_FromLong(lcdsim_controller_chips(self->controller));
}

static PyObject *Controller_panel(ControllerObject *self, void *closure) {
    (void)closure;
    /* Never None, unlike a Window's panel: the reference is held until the controller itself is
       destroyed. */
    Py_INCREF(self->panel);
    return self->panel;
}

static PyMethodDef Controller_methods[] = {
    {"reset", (PyCFunction)Controller_reset, METH_NOARGS, "reset(): the hardware reset pulse; RAM kept."},
    {"power_on", (PyCFunction)(void (*)(void))Controller_power_on, METH_VARARGS | METH_KEYWORDS,
     "power_on(seed=None): power off and on: RAM zero, or filled with seed's pattern; then the reset state."},
    {"command", (PyCFunction)(void (*)(void))Controller_command, METH_VARARGS | METH_KEYWORDS,
     "command(bytes, chip=1): bytes sent with D/C low (commands and their parameters)."},
    {"data", (PyCFunction)(void (*)(void))Controller_data, METH_VARARGS | METH_KEYWORDS,
     "data(bytes, chip=1): bytes sent with D/C high (display RAM)."},
    {NULL, NULL, 0, NULL},
};

static PyObject *Controller_module(ControllerObject *self, void *closure) {
    (void)closure;
    Py_INCREF(self->module);
    return self->module;
}

static PyGetSetDef Controller_getset[] = {
    {"module", (getter)Controller_module, NULL, "The module's name.", NULL},
    {"ignored", (getter)Controller_ignored, NULL, "Bytes the chip ignored as not its commands.", NULL},
    {"chips", (getter)Controller_chips, NULL, "The module's chips (1; 2 or 3 on KS0108 modules).", NULL},
    {"panel", (getter)Controller_panel, NULL, "The panel whose cells are the glass.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyTypeObject ControllerType = {
    PyVarObject_HEAD_INIT(NULL, 0).tp_name = "lcdsim._lcdsim.Controller",
    .tp_basicsize = sizeof(ControllerObject),
    .tp_dealloc = (destructor)Controller_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "Controller(panel, module): a display module's controller writing the panel's cells as its glass.",
    .tp_methods = Controller_methods,
    .tp_getset = Controller_getset,
    .tp_new = Controller_new,
};

/* The library offers no count, only names by index up to the first NULL, so they are gathered in a
   list that can grow and turned into a tuple at the end. Callers get a tuple of their own that
   they cannot alter. */
static PyObject *module_modules(PyObject *module, PyObject *unused) {
    (void)module;
    (void)unused;
    PyObject *names = PyList_New(0);
    if (names == NULL) return NULL;
    for (int i = 0; lcdsim_controller_module(i) != NULL; ++i) {
        PyObject *name = PyUnicode_FromString(lcdsim_controller_module(i));
        /* PyList_Append adds its own reference, unlike PyList_SetItem, so name is released after
           success as well. It may be NULL on the error path, hence Py_XDECREF there. */
        if (name == NULL || PyList_Append(names, name) < 0) {
            Py_XDECREF(name);
            Py_DECREF(names);
            return NULL;
        }
        Py_DECREF(name);
    }
    PyObject *tuple = PyList_AsTuple(names);
    /* The list is released whether or not the tuple was made; if it was not, tuple is NULL and
       returning it passes the exception on. */
    Py_DECREF(names);
    return tuple;
}

/* --------------------------------------------------------------- module */

static PyObject *module_version(PyObject *module, PyObject *unused) {
    (void)module;
    (void)unused;
    return PyUnicode_FromString(lcdsim_version());
}

static PyMethodDef module_methods[] = {
    {"version", module_version, METH_NOARGS, "The library's version, \"1.0.0\"."},
    {"modules", module_modules, METH_NOARGS, "The display modules Controller knows, by name."},
    {NULL, NULL, 0, NULL},
};

/* An m_size of -1 says that the module keeps its state in globals, here Error and the static
   types, and so cannot be set up separately for each sub-interpreter. */
static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, .m_name = "lcdsim._lcdsim", .m_doc = "liblcdsim's types.", .m_size = -1,
    .m_methods = module_methods,
};

PyMODINIT_FUNC PyInit__lcdsim(void) {
    static const struct {
        const char *name;
        int value;
    } constants[] = {
        {"OK", LCDSIM_OK},
        {"EINVAL", LCDSIM_EINVAL},
        {"ERANGE", LCDSIM_ERANGE},
        {"ESIZE", LCDSIM_ESIZE},
        {"EENCODING", LCDSIM_EENCODING},
        {"EFORMAT", LCDSIM_EFORMAT},
        {"EIO", LCDSIM_EIO},
        {"ENOMEM", LCDSIM_ENOMEM},
        {"ENODISPLAY", LCDSIM_ENODISPLAY},
        {"EWINDOW", LCDSIM_EWINDOW},
        {"FRAME_SAME", LCDSIM_FRAME_SAME},
        {"FRAME_DIFFERS", LCDSIM_FRAME_DIFFERS},
        {"FRAME_WRITTEN", LCDSIM_FRAME_WRITTEN},
        {"EXPECT_WRITE_MISSING", (int)LCDSIM_EXPECT_WRITE_MISSING},
        {"EXPECT_UPDATE", (int)LCDSIM_EXPECT_UPDATE},
        {"MAX_WIDTH", LCDSIM_MAX_WIDTH},
        {"MAX_HEIGHT", LCDSIM_MAX_HEIGHT},
        {"MIN_PITCH", LCDSIM_MIN_PITCH},
        {"MAX_PITCH", LCDSIM_MAX_PITCH},
    };
    PyObject *m;
    /* The types are static structures, and PyType_Ready fills in what they inherit and builds
       their method dictionaries. It has to run before any of them is used or added to the module.
       Nothing has been allocated for the module yet, so a failure simply returns. */
    if (PyType_Ready(&PanelType) < 0 || PyType_Ready(&WindowType) < 0 || PyType_Ready(&ControllerType) < 0)
        return NULL;
    m = PyModule_Create(&module_def);
    if (m == NULL) return NULL;
    for (size_t i = 0; i < sizeof constants / sizeof constants[0]; ++i)
        if (PyModule_AddIntConstant(m, constants[i].name, constants[i].value) < 0) goto fail;
    {
        /* Becomes the class dictionary of lcdsim.Error, so .code and .message exist even on an
           Error that Python code raises itself; raise_error overrides them on the instance. */
        PyObject *dict = Py_BuildValue("{s:O,s:s}", "code", Py_None, "message", "");
        if (dict == NULL) goto fail;
        Error = PyErr_NewExceptionWithDoc(
            "lcdsim.Error",
            "A failed library call: .code is the LCDSIM_E value, .message (and str()) the library's message.",
            NULL, dict);
        Py_DECREF(dict);
        if (Error == NULL) goto fail;
    }
    /* PyModule_AddObject takes over a reference when it succeeds but not when it fails. So one is
       added first and given back on failure; the same pattern follows for the three types, whose
       static objects must never reach a count of zero. */
    Py_INCREF(Error);
    if (PyModule_AddObject(m, "Error", Error) < 0) {
        Py_DECREF(Error);
        goto fail;
    }
    Py_INCREF(&PanelType);
    if (PyModule_AddObject(m, "Panel", (PyObject *)&PanelType) < 0) {
        Py_DECREF(&PanelType);
        goto fail;
    }
    Py_INCREF(&WindowType);
    if (PyModule_AddObject(m, "Window", (PyObject *)&WindowType) < 0) {
        Py_DECREF(&WindowType);
        goto fail;
    }
    Py_INCREF(&ControllerType);
    if (PyModule_AddObject(m, "Controller", (PyObject *)&ControllerType) < 0) {
        Py_DECREF(&ControllerType);
        goto fail;
    }
    return m;
/* Reached with an exception set and m owned here. Dropping m also releases what was already added
   to it, and returning NULL makes the import fail with that exception. */
fail:
    Py_DECREF(m);
    return NULL;
}
