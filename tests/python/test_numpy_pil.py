# to_numpy and to_image: the cells and the picture in numpy's and Pillow's
# types, the same as the panel's own reads and saves.
import lcdsim
import pytest

numpy = pytest.importorskip("numpy")
Image = pytest.importorskip("PIL.Image")


def drawn(width, height, pitch=2):
    p = lcdsim.Panel(width, height, pitch=pitch)
    p.text(1, 0, "설정 A")
    p.circle(width // 2, height // 2, min(width, height) // 3)
    p.line(0, height - 1, width, 0)
    return p


@pytest.mark.parametrize("width,height", [(128, 64), (13, 9), (1, 1), (0, 5), (7, 0), (1280, 1024)])
def test_to_numpy_is_the_cells(width, height):
    p = drawn(width, height)
    a = p.to_numpy()
    assert a.dtype == numpy.uint8 and a.shape == (height, width)
    expected = numpy.array([[1 if p[x, y] else 0 for x in range(width)] for y in range(height)],
                           dtype=numpy.uint8).reshape(height, width)
    assert (a == expected).all()
    a[:] = 0  # a copy: writing it leaves the panel alone
    assert p.to_numpy().sum() == expected.sum()


def test_a_numpy_frame_loads_back():
    p = drawn(100, 30)
    q = lcdsim.Panel(100, 30)
    q.load("rows", numpy.packbits(p.to_numpy(), axis=1))
    assert (q.to_numpy() == p.to_numpy()).all()


@pytest.mark.parametrize("look,scale", [(None, 1), ("oled-yellow-blue", 2), ("stn-yellow-green", 3)])
def test_to_image_is_the_saved_picture(look, scale, tmp_path):
    p = drawn(64, 32, pitch=3)
    image = p.to_image(look=look, scale=scale)
    assert image.mode == "RGB"
    assert image.size == ((64 * 3 + 1) * scale, (32 * 3 + 1) * scale)
    p.save(tmp_path / "p.png", look=look, scale=scale)
    with Image.open(tmp_path / "p.png") as saved:
        assert image.tobytes() == saved.convert("RGB").tobytes()
