#!/usr/bin/python3
# The desktop as a person meets it, on the private test desktop, with the sandbox and the helpers
# of the template-editing run (edita-modelo.py): the program's icon seen by its pixels in the
# notification area and on the windows' frames; the settings window refusing a folder that does not
# exist and a file, and saving an emptied field as the program's folder; the page dialog refusing a
# margin of a billion centimetres, a negative size and margins wider than the paper, each with a
# box, and the designer painting after; ten edits, a save, ten undos back to the first file and ten
# redos back to the saved one; the designer and its preview minimised and restored with every
# window usable after. Each step leaves a screenshot; the run's folder is kept when it fails.
# Usage: janelas.py QUELVIMO_EXE, with DISPLAY naming the desktop
import importlib.util
import os
import re
import time

from PIL import Image

spec = importlib.util.spec_from_file_location(
    "edita_modelo", os.path.join(os.path.dirname(os.path.abspath(__file__)), "edita-modelo.py"))
em = importlib.util.module_from_spec(spec)
spec.loader.exec_module(em)

SETTINGS = "^ Zovidov i Vazuvirede "
# The application's title, which error boxes of the service carry.
ERROR_BOX = "^Zovidov i Vazuvirede V\\.4$"
DESIGNER = "^Vendarolix - "
# A report title with one text object: the page dialog's and the undo steps' subject.
TEMPLATE = ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<TvdxReport Version="4.13.1" ScriptLanguage="PascalScript" '
            'ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">'
            '<TvdxDataPage Name="Data" Width="1000" Height="1000"/>'
            '<TvdxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" '
            'LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">'
            '<TvdxReportTitle Name="ReportTitle1" Left="0" Top="20" Width="718" Height="40">'
            '<TvdxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" '
            'Text="Primeiro"/></TvdxReportTitle></TvdxReportPage></TvdxReport>')
# The program's icon is a printer with a blue sheet: a slot or frame showing it has blue.
def icon_blue(pixel):
    r, g, b = pixel[:3]
    return b > 150 and r < 110 and g < 150


def blue_pixels(box):
    return sum(1 for pixel in em.screen(box).getdata() if icon_blue(pixel))


def tray_icon():
    return em.wait_for("the notification-area icon",
                       lambda: [w for w in em.service_windows(visible=False)
                                if em.xdo("getwindowname", w).strip() == "quelvimo"
                                and em.geometry(w)[2] <= 64 and em.geometry(w)[3] <= 64])[0]


def window_icon_pixels(window):
    """The icon the window hands the window manager (_NET_WM_ICON): how many of its pixels are
    not transparent."""
    text = em.run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                  "_NET_WM_ICON")
    values = [int(v) for v in re.findall(r"\d+", text.split("=", 1)[-1])]
    opaque = 0
    while len(values) >= 2:
        width, height = values[0], values[1]
        pixels, values = values[2:2 + width * height], values[2 + width * height:]
        opaque += sum(1 for argb in pixels if argb >> 24)
    return opaque


def check_icons(window, what, failures):
    """The window's own icon, and the icon the window manager draws on its title bar."""
    if window_icon_pixels(window) < 100:
        failures.append(f"{what} hands the window manager no icon")
    # The title bar's icon, at the frame's left end above the window.
    left, top, _, _ = em.geometry(window)
    title = (max(0, left - 10), max(0, top - 35), left + 60, top)
    try:
        em.wait_for(f"the icon on the frame of {what}", lambda: blue_pixels(title) >= 4)
    except RuntimeError as error:
        failures.append(str(error))


def check_tray(failures):
    x, y, width, height = em.geometry(tray_icon())
    slot = (x, y, x + width, y + height)
    try:
        em.wait_for("the icon's pixels in the notification area", lambda: blue_pixels(slot) >= 8)
    except RuntimeError as error:
        failures.append(str(error))
    em.shot("bandeja")
    Image.open(em.shot("icone-da-bandeja")).crop(slot).resize(
        (width * 4, height * 4)).save(em.SHOTS + "icone-da-bandeja-ampliado.png")


def error_box(what):
    """Waits for the service's error box in front, shoots it and answers it."""
    box = em.wait_window(ERROR_BOX)
    em.wait_for("the error box to take the keys",
                lambda: int(em.xdo("getactivewindow").strip() or 0) == box)
    em.shot(what, box)
    em.keys("Return")
    em.wait_gone(ERROR_BOX)


def replace_field(text):
    em.keys("ctrl+a")
    if text:
        em.xdo("type", "--delay", 20, "--", text)
    else:
        em.keys("BackSpace")


def settings_refuse_and_save(settings, failures):
    """A folder that does not exist and a file are refused on screen, naming them; the settings
    file stays; an emptied template folder is saved as the program's folder."""
    ini = em.APP + "conf_bol.ini"
    before = open(ini, encoding="latin-1").read()
    em.activate(settings)
    em.keys("alt+p")
    replace_field(em.ROOT + "nao-existe")
    em.keys("alt+s")
    error_box("pasta-inexistente-recusada")
    em.keys("alt+p")
    replace_field(em.INBOX)
    em.keys("alt+b")
    replace_field("/etc/passwd")
    em.keys("alt+s")
    error_box("arquivo-recusado")
    if not em.windows(SETTINGS):
        failures.append("the settings window closed on a refused folder")
    if open(ini, encoding="latin-1").read() != before:
        failures.append("a refused folder changed conf_bol.ini")
    em.keys("alt+b")
    replace_field(em.PDF)
    # The template folder's field follows the PDF folder's.
    em.keys("Tab")
    replace_field("")
    em.shot("pasta-modelos-vazia", settings)
    em.keys("alt+s")
    em.wait_gone(SETTINGS)
    saved = open(ini, encoding="latin-1").read()
    if f"PastaMOD={em.APP}\r\n" not in saved.replace("\n", "\r\n").replace("\r\r", "\r"):
        failures.append(f"the emptied template folder saved as: {saved!r}")
    # Template editing needs the model tables' folder back.
    settings = em.open_settings()
    em.activate(settings)
    em.keys("alt+b", "Tab")
    replace_field(em.MOD)
    em.keys("alt+s")
    em.wait_gone(SETTINGS)


def page_dialog():
    """Opens File > Page Settings from the page tab's menu and returns the dialog."""
    before = em.service_windows()
    em.click(*PAGE1_TAB, button=3)
    em.wait_for("the page tab's menu", lambda: em.service_windows() - before)
    em.keys("Up", "Return")
    return em.wait_window("^Page Options$")


# The Page1 tab; in the page dialog, from its corner, the paper's width, the left and right
# margins and OK; the title's text object in the workspace.
PAGE1_TAB = (991, 113)
PAGE_WIDTH = (220, 113)
PAGE_LEFT = (220, 231)
PAGE_RIGHT = (220, 287)
PAGE_OK = (473, 366)
MEMO1 = (397, 222)


def refuse_in_page_dialog(failures):
    """Each value that does not fit is refused in a box naming its field; the dialog stays open,
    is cancelled, and the designer goes on painting."""
    cases = [("esquerda", PAGE_LEFT, "1e9", "Left"), ("largura", PAGE_WIDTH, "-5", "Width"),
             ("direita", PAGE_RIGHT, "25", "Right")]
    for name, field, text, label in cases:
        dialog = page_dialog()
        corner = em.geometry(dialog)[:2]
        em.click(*em.offset(corner, field), repeat=3)
        replace_field(text)
        em.click(*em.offset(corner, PAGE_OK))
        try:
            box = em.wait_window(ERROR_BOX)
        except RuntimeError as error:
            failures.append(f"the page dialog took {label} = {text}: {error}")
            continue
        em.shot(f"pagina-{name}-recusada")
        # The box names the field; its text is read from the screenshot by a person, its title
        # and the dialog behind it by the test.
        if not em.windows("^Page Options$"):
            failures.append(f"the page dialog closed on {label} = {text}")
        em.activate(box)
        em.keys("Return")
        em.wait_gone(ERROR_BOX)
        em.activate(dialog)
        em.keys("Escape")
        em.wait_gone("^Page Options$")
    em.xdo("mousemove", "--sync", *em.AWAY)
    em.wait_bands_drawn()
    em.click_and_wait_change(MEMO1, em.WORKSPACE, "the designer painting the selection")
    em.shot("designer-pinta-depois-da-pagina")


def without_last_change(path):
    """The template's text without the time of its last save, which every save writes anew."""
    return re.sub(r' ReportOptions\.LastChange="[^"]*"', "", open(path, encoding="utf-8").read())


def save_and_read(path):
    before = os.stat(path).st_mtime_ns
    em.keys("ctrl+s")
    em.wait_for("the template saved", lambda: os.stat(path).st_mtime_ns != before)
    return without_last_change(path)


def undo_across_a_save(path, failures):
    """Ten moves of the selected text object by Ctrl and the arrow keys, a save, ten undos (saved: the
    first file) and ten redos (saved: the second)."""
    em.click(*MEMO1)
    em.keys("ctrl+Right")
    first = save_and_read(path)
    em.keys(*["ctrl+Down"] * 10)
    em.shot("dez-edicoes")
    second = save_and_read(path)
    if second == first:
        failures.append("ten moves changed nothing in the saved template")
    em.keys(*["ctrl+z"] * 10)
    em.shot("dez-desfeitas")
    if save_and_read(path) != first:
        failures.append("ten undos after a save do not give the file saved before the ten edits")
    em.keys(*["ctrl+y"] * 10)
    em.shot("dez-refeitas")
    if save_and_read(path) != second:
        failures.append("ten redos after a save do not give the file saved after the ten edits")


def visible(name):
    return bool(em.windows(name))


def minimise_and_restore(window, name, others, failures):
    """Alt+F9 on the window: it and every other window of the program leave the screen; brought
    back, they all come back and the window takes the keys."""
    em.activate(window)
    em.keys("alt+F9")
    try:
        em.wait_for(f"{name} and the program's other windows to leave the screen",
                    lambda: not any(visible(other) for other in others + [name]))
    except RuntimeError as error:
        failures.append(str(error))
    em.shot(f"minimizado-{name.strip('^$ ').split()[0].lower()}")
    em.xdo("windowactivate", window)
    try:
        em.wait_for("the program's windows back",
                    lambda: all(visible(other) for other in others + [name]))
        em.wait_for(f"{name} to take the keys",
                    lambda: int(em.xdo("getactivewindow").strip() or 0) == window)
    except RuntimeError as error:
        failures.append(str(error))
    em.shot(f"restaurado-{name.strip('^$ ').split()[0].lower()}")


def minimising(failures):
    """The designer, then its preview, minimised and restored; each is usable after: the preview
    closes with Escape, the designer paints a selection, and the settings window, once the
    designer is closed, comes back from the tray's Configurar restored, in front and active."""
    designer = em.wait_window(DESIGNER)
    minimise_and_restore(designer, DESIGNER, [SETTINGS], failures)
    em.click(*em.EMPTY_PAGE_SPOT)
    em.click_and_wait_change(MEMO1, em.WORKSPACE, "the restored designer painting the selection")
    em.keys("ctrl+p")
    preview = em.wait_window("^Preview$")
    minimise_and_restore(preview, "^Preview$", [SETTINGS, DESIGNER], failures)
    em.activate(preview)
    em.keys("Escape")
    em.wait_gone("^Preview$")
    em.click(*em.EMPTY_PAGE_SPOT)
    em.click_and_wait_change(MEMO1, em.WORKSPACE, "the designer painting after the preview")
    em.close_designer("pagina.vd3")
    settings = em.open_settings()
    try:
        em.wait_for("the settings window to take the keys",
                    lambda: int(em.xdo("getactivewindow").strip() or 0) == settings)
    except RuntimeError as error:
        failures.append(str(error))
    em.shot("configurar-depois")
    em.keys("alt+c")
    em.wait_gone(SETTINGS)


def main():
    failures = []
    em.make_sandbox()
    em.start_service(em.start_print_server())
    em.log(f"service started (process {em.service.pid})")
    check_tray(failures)
    settings = em.open_settings()
    em.shot("configuracoes", settings)
    check_icons(settings, "the settings window", failures)
    settings_refuse_and_save(settings, failures)
    em.log("settings refused what is no folder and saved an emptied one")
    settings = em.open_settings()
    em.open_designer(settings)
    designer = em.wait_window(DESIGNER)
    check_icons(designer, "the designer", failures)
    path = em.MOD + "pagina.vd3"
    with open(path, "w", encoding="utf-8") as template:
        template.write(TEMPLATE)
    em.open_template(path)
    em.shot("modelo-aberto")
    refuse_in_page_dialog(failures)
    em.log("the page dialog refused what does not fit")
    undo_across_a_save(path, failures)
    em.log("undone and redone across a save")
    minimising(failures)
    em.log("minimised and restored")
    for failure in failures:
        print("FAILED:", failure)
    em.log("done")
    return 1 if failures else 0


if __name__ == "__main__":
    em.run_desktop_test(main)
