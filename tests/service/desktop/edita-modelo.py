#!/usr/bin/python3
# Template editing as a person does it, on the private test desktop: the service runs in a
# sandbox of its own (settings, input and template folders, home, configuration and temporary
# folders, so nothing of the user's is read or written); every key, click and drag goes through
# the X server (xdotool) and each step leaves a screenshot (import). The report made in the
# designer is then run by the service as a job, and its PDF is compared with the one exported
# from the designer's preview. A copy of it is drawn on as well (a text object written in the
# memo editor and rewritten after a double click, three fields dragged from the data tree, a line)
# and the saved file says where each went; template editing opened again asks for a name before
# it saves; a language is chosen from the designer's submenu with the mouse, and a template with an
# unknown variable previewed shows its error in a box that names it. Everything goes into
# a new folder under $TMPDIR (or /tmp): removed when the run passes, kept and named when it
# fails. Every wait is for something on the screen or in the files, each with a minute's patience.
# Usage: edita-modelo.py QUELVIMO_EXE, with DISPLAY naming the desktop
import glob
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import xml.etree.ElementTree as ET

import dbf
from PIL import Image, ImageChops

EXE = sys.argv[1]
PRINTING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../platform/printing")
OUT = tempfile.mkdtemp(prefix="service_desktop-")
ROOT = os.path.join(OUT, "sandbox") + "/"
APP, INBOX, MOD, PDF, WORK, HOME = (ROOT + name + "/" for name in
                                    ("app", "inbox", "modelos", "pdf", "work", "home"))
SHOTS = os.path.join(OUT, "screenshots") + "/"
ACCESS_CODE = "417263"
ROWS = [("José Conceição", "São Paulo", 45.5), ("Ângela Müller", "Brasília", 150.0),
        ("Joaquim Araújo", "Maceió", 99.99), ("Inês Lobão", "Niterói", 1234.56),
        ("Conceição Piauí", "Goiânia", 100.0), ("Zé Ribeiro", "Jundiaí", 100.01)]
TIMEOUT = 60
LANGUAGE = "Portugues"
service = None


def log(text):
    print(f"[{time.monotonic() - START:6.1f}s] {text}", flush=True)


def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True).stdout


def xdo(*args):
    return run("xdotool", *map(str, args))


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    shot("timeout")
    raise RuntimeError(f"waited {timeout} s for {what}")


def service_windows(visible=True):
    found = subprocess.run(["xdotool", "search"] + (["--onlyvisible"] if visible else []) +
                           ["--pid", str(service.pid)], capture_output=True, text=True)
    return set(found.stdout.split())


def windows(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True).stdout.split()
    return [int(w) for w in found]


def wait_window(name, timeout=TIMEOUT):
    return wait_for(f"a window named {name!r}", lambda: windows(name), timeout)[-1]


def wait_gone(name, timeout=TIMEOUT):
    wait_for(f"the window {name!r} to close", lambda: not windows(name), timeout)


def geometry(window):
    values = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", window).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def frame(window):
    """The window with its frame, as xwininfo gives it: left, top, width and height."""
    info = run("xwininfo", "-id", str(window), "-frame")
    value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height"))


def expect_centred(window, what, failures):
    """The window lies on the screen, title bar included, centred within a few pixels."""
    left, top, width, height = frame(window)
    screen_width, screen_height = map(int, xdo("getdisplaygeometry").split())
    off_x = abs(left + width / 2 - screen_width / 2)
    off_y = abs(top + height / 2 - screen_height / 2)
    if left < 0 or top < 0 or left + width > screen_width or top + height > screen_height or \
            off_x > 40 or off_y > 60:
        failures.append(f"{what} at {left},{top} ({width}x{height}), not centred on the "
                        f"{screen_width}x{screen_height} screen")


STEP = [0]


def shot(name, window="root"):
    STEP[0] += 1
    path = f"{SHOTS}{STEP[0]:02d}-{name}.png"
    run("import", "-window", str(window), path)
    return path


def keys(*names):
    xdo("key", "--clearmodifiers", "--delay", 40, *names)


def type_text(text):
    xdo("type", "--delay", 20, text)


def click(x, y, button=1, repeat=1):
    xdo("mousemove", "--sync", x, y)
    xdo("click", "--repeat", repeat, button)


def drag(x0, y0, x1, y1):
    xdo("mousemove", "--sync", x0, y0)
    xdo("mousedown", 1)
    for i in range(1, 11):
        xdo("mousemove", "--sync", x0 + (x1 - x0) * i // 10, y0 + (y1 - y0) * i // 10)
        time.sleep(0.03)
    xdo("mouseup", 1)


def activate(window):
    xdo("windowactivate", "--sync", window)


def write_tables():
    header = dbf.Table(MOD + "_modcab.dbf",
                       "ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
                       "NOM_IMPWIN C(40)", dbf_type="db3", codepage="cp850")
    header.open(dbf.READ_WRITE)
    header.append(("_moddet.dbf", "", "P", "", ""))
    header.close()
    detail = dbf.Table(MOD + "_moddet.dbf", "NOME C(30); CIDADE C(30); VALOR N(10,2)",
                       dbf_type="db3", codepage="cp850")
    detail.open(dbf.READ_WRITE)
    for row in ROWS:
        detail.append(row)
    detail.close()


def make_sandbox():
    for folder in (APP, INBOX, MOD, PDF, WORK, HOME, SHOTS, ROOT + "windows/", ROOT + "tmp/"):
        os.makedirs(folder)
    # The settings file is found beside the running file, so the executable is linked there, or
    # copied when the temporary folder is on another file system; its window side's module beside
    # it, where it looks for it.
    for path in [EXE] + glob.glob(os.path.join(os.path.dirname(EXE), "libquelvimo_janela-*.so")):
        try:
            os.link(path, APP + os.path.basename(path))
        except OSError:
            shutil.copy2(path, APP + os.path.basename(path))
    with open(APP + "conf_bol.ini", "w", newline="\r\n") as settings:
        settings.write(f"[Parametros]\nPastaBoleto={INBOX}\nPastaPDF={PDF}\nPastaMOD={MOD}\n"
                       "Visualizar=0\nTempo=1\nVer_Prod=\n")
    write_tables()
    # A language file beside the program, chosen at the end of the run from the designer's menu.
    with open(APP + LANGUAGE + ".vdc", "w", encoding="utf-8") as language:
        language.write('<?xml version="1.1" encoding="utf-8"?>\n<Resources CodePage="1252">'
                       '<StrRes Name="2378" Text="Arquivo"/><StrRes Name="2475" Text="Idioma"/>'
                       '</Resources>')


def start_print_server():
    """A print server of the run's own whose default queue has papers without margins, which the
    server lists under other names than its default paper (A4): the service sees it, never the
    machine's printers."""
    run("bash", PRINTING + "/cups-test-server.sh", "start", ROOT + "cups")
    with open(ROOT + "cups/server") as server:
        address = server.read().split()[0]
    run("lpadmin", "-h", address, "-p", "semmargem", "-E", "-v", "file:///dev/null",
        "-P", PRINTING + "/test-borderless-printer.ppd")
    run("lpadmin", "-h", address, "-d", "semmargem")
    return address


def stop_print_server():
    if os.path.exists(ROOT + "cups/cupsd.pid"):
        run("bash", PRINTING + "/cups-test-server.sh", "stop", ROOT + "cups", check=False)


def start_service(print_server, locale="pt_BR.UTF-8"):
    global service
    env = dict(os.environ, HOME=HOME, XDG_CONFIG_HOME=HOME + ".config",
               QUELVIMO_WINDOWS_DIR=ROOT + "windows/", TMPDIR=ROOT + "tmp/",
               QT_QPA_PLATFORM="xcb", LC_ALL=locale, CUPS_SERVER=print_server)
    for variable in ("LPDEST", "PRINTER"):
        env.pop(variable, None)
    service = subprocess.Popen([APP + "quelvimo"], cwd=WORK, env=env,
                               stdout=open(ROOT + "service.log", "w"), stderr=subprocess.STDOUT)


def stop_service():
    if service and service.poll() is None:
        service.send_signal(signal.SIGTERM)
        try:
            service.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            service.kill()
            service.wait()


# Where the designer's controls are on the 1280 x 1024 test desktop, read from its screenshots
# (the window is maximised; the project's fonts are used).
FONT_COLOR_BUTTON = (521, 84)
RED_IN_COLOR_POPUP = (576, 128)
# The paper's top left corner in the workspace at 100 %; objects are found from there by the
# places the saved template gives them.
PAGE_CORNER = (333, 157)
# The name of the inspector's first row for a memo, Align: a click there selects the row and
# its value's text.
ALIGN_NAME = (60, 167)
EVENTS_TAB = (149, 140)
ON_BEFORE_PRINT_VALUE = (240, 200)
PAGE_TAB = (974, 114)
EMPTY_PAGE_SPOT = (704, 791)
FILE_MENU = (20, 27)
PREVIEW_EXPORT_BUTTON = (87, 32)
# The page with its bands, without the rulers (they mark where the mouse was).
WORKSPACE = (326, 151, 1118, 966)
AWAY = (1270, 600)
BAND_CAPTION = (504, 202)
INSPECTOR = (32, 151, 294, 610)
PREVIEW_PAGE = (232, 56, 1026, 968)
BAND_GREY = (212, 208, 200)
SCRIPT_LINE = ('if <vdxDBDataset2."VALOR"> > 100 then {memo}.Color := clYellow '
               'else {memo}.Color := clNone;')
# In the new item dialog, the first item (the Standard Report Wizard), from the dialog's corner.
FIRST_NEW_ITEM = (70, 60)
# In the report wizard, from its corner: the dataset box, the first and third available
# fields, Add, the selected fields' list, the pages, Next and Finish.
WIZARD_DATASET = (383, 77)
WIZARD_FIRST_FIELD = (43, 93)
WIZARD_THIRD_FIELD = (45, 121)
WIZARD_ADD = (365, 139)
WIZARD_SELECTED = (421, 87, 709, 297)
WIZARD_PAGE = (14, 40, 760, 315)
WIZARD_NEXT = (627, 325)
WIZARD_FINISH = (714, 325)
PIXELS_PER_MM = 96 / 25.4
# The object palette's text object, its draw category (whose menu starts with the straight
# line) and its select tool; the data tree's three fields.
PALETTE_TEXT = (16, 316)
PALETTE_DRAW = (16, 413)
PALETTE_SELECT = (16, 125)
DATA_TREE_FIELDS = {"NOME": (1215, 167), "CIDADE": (1215, 185), "VALOR": (1210, 204)}
# In the memo editor, from its corner: the OK button.
MEMO_OK = (208, 279)
# A field dragged from the data tree lands with its corner this far above and left of the
# pointer.
DROP_OFFSET = 8


def screen(box):
    left, top, right, bottom = box
    png = subprocess.run(["import", "-window", "root", "-crop",
                          f"{right - left}x{bottom - top}+{left}+{top}", "png:-"],
                         check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def screen_pixel(x, y):
    return screen((x, y, x + 1, y + 1)).getpixel((0, 0))


def click_and_wait_change(point, box, what, repeat=1):
    """Clicks and waits until the screen inside box shows something else."""
    before = screen(box)
    click(*point, repeat=repeat)
    wait_for(what, lambda: ImageChops.difference(before, screen(box)).getbbox())


def wait_settled(box):
    """Waits until ten looks in a row at box, a tenth of a second apart, see the same: a repaint
    the last input asked for shows between them even when the machine is busy."""
    last, same = [screen(box)], [0]

    def settled():
        now = screen(box)
        same[0] = 0 if ImageChops.difference(last[0], now).getbbox() else same[0] + 1
        last[0] = now
        return same[0] >= 10
    wait_for("the screen to settle", settled)


def open_popup(point):
    """Clicks where a menu or popup of the service opens, waits for its window and returns it."""
    before = service_windows()
    click(*point)
    return wait_for("a popup window", lambda: service_windows() - before)


def wait_closed(popup, what):
    wait_for(f"{what} to close", lambda: not popup & service_windows())


def has_colour(box, colour):
    return colour in (pixel for _, pixel in screen(box).getcolors(1 << 20))


def wait_bands_drawn():
    """The report title's caption strip is drawn once a template has been loaded and shown."""
    wait_for("the bands in the workspace", lambda: screen_pixel(*BAND_CAPTION) == BAND_GREY)


def choose_file(path):
    """Answers the file dialog that is opening with a full path."""
    wait_window("^(Abrir|Salvar como|Open|Save As)$")
    type_text(path)
    keys("Return")
    wait_gone("^(Abrir|Salvar como|Open|Save As)$")


def open_settings():
    # The icon is a small window of the service embedded in the panel's notification area.
    tray = wait_for("the notification-area icon",
                    lambda: [w for w in service_windows(visible=False)
                             if xdo("getwindowname", w).strip() == "quelvimo"
                             and geometry(w)[2] <= 64 and geometry(w)[3] <= 64])[0]
    x, y, width, height = geometry(tray)
    before = service_windows()
    click(x + width // 2, y + height // 2, button=3)
    wait_for("the icon's menu", lambda: service_windows() - before)
    shot("menu-do-icone")
    keys("c")
    return wait_window("^ Zovidov i Vazuvirede ")


def open_designer(settings):
    """Types the access code in the settings window and presses the template-editing button."""
    activate(settings)
    keys("alt+m")
    type_text(ACCESS_CODE)
    shot("codigo-de-acesso", settings)
    keys("Tab", "space")
    wait_window("^Vendarolix - ")
    wait_for("an empty workspace", lambda: screen_pixel(*BAND_CAPTION) == (255, 255, 255))


def open_template(path):
    keys("ctrl+o")
    choose_file(path)
    wait_window(f"^Vendarolix - {os.path.basename(path)}$")
    wait_bands_drawn()


def offset(corner, point):
    return corner[0] + point[0], corner[1] + point[1]


def offset_box(corner, box):
    return offset(corner, box[:2]) + offset(corner, box[2:])


def make_report(path):
    """File > New..., the Standard Report Wizard over vdxDBDataset2 with its three fields, saved
    as path so that the steps after it find the memos where the wizard put them."""
    open_popup(FILE_MENU)
    keys("Down", "Return")
    corner = geometry(wait_window("^New Item$"))[:2]
    click(*offset(corner, FIRST_NEW_ITEM))
    shot("novo-item")
    keys("Return")
    wizard = wait_window("^Report Wizard$")
    corner = geometry(wizard)[:2]
    datasets = open_popup(offset(corner, WIZARD_DATASET))
    type_text("vdxDBDataset2")
    keys("Return")
    wait_closed(datasets, "the list of datasets")
    wait_settled(offset_box(corner, WIZARD_PAGE))
    shot("assistente-dados", wizard)
    click_and_wait_change(offset(corner, WIZARD_NEXT), offset_box(corner, WIZARD_PAGE),
                          "the wizard's fields page")
    click(*offset(corner, WIZARD_FIRST_FIELD))
    xdo("mousemove", "--sync", *offset(corner, WIZARD_THIRD_FIELD))
    xdo("keydown", "shift")
    xdo("click", 1)
    xdo("keyup", "shift")
    click_and_wait_change(offset(corner, WIZARD_ADD), offset_box(corner, WIZARD_SELECTED),
                          "the selected fields")
    shot("assistente-campos", wizard)
    click(*offset(corner, WIZARD_FINISH))
    wait_gone("^Report Wizard$")
    wait_bands_drawn()
    shot("relatorio-do-assistente")
    keys("ctrl+s")
    choose_file(path)
    wait_window(f"^Vendarolix - {os.path.basename(path)}$")


def number(element, key):
    return float(element.get(key, "0").replace(",", "."))


def find_memo(template, band_class, test=lambda memo: True):
    """The report page, the band of band_class and its first memo that passes test."""
    page = ET.parse(template).getroot().find("TvdxReportPage")
    for band in page.iter(band_class):
        for memo in band.iter("TvdxMemoView"):
            if test(memo):
                return page, band, memo
    raise RuntimeError(f"no such memo in a {band_class} of {template}")


def screen_box(page, band, memo=None):
    """Where a band, or a memo of it, is in the workspace: left, top, width and height."""
    left = PAGE_CORNER[0] + number(page, "LeftMargin") * PIXELS_PER_MM + number(band, "Left")
    top = PAGE_CORNER[1] + number(page, "TopMargin") * PIXELS_PER_MM + number(band, "Top")
    if memo is None:
        return left, top, number(band, "Width"), number(band, "Height")
    return (left + number(memo, "Left"), top + number(memo, "Top"), number(memo, "Width"),
            number(memo, "Height"))


def centre(box):
    left, top, width, height = box
    return round(left + width / 2), round(top + height / 2)


def workspace_shot(name):
    click(*EMPTY_PAGE_SPOT)
    xdo("mousemove", "--sync", *AWAY)
    wait_settled(WORKSPACE)
    path = shot(name)
    return Image.open(path).convert("RGB").crop(WORKSPACE)


def close_designer(name):
    keys("alt+x")
    wait_gone(f"^Vendarolix - {name}$")


def edit_report(wizard_report, preview_pdf, saved):
    # The wizard's title spans its band (Align baWidth) and comes bold from the wizard's style,
    # where the bold button would only take that away: it is freed from the band's width,
    # narrowed to half its width by its right handle, dragged 300 pixels to the right and made red.
    page, band, title = find_memo(wizard_report, "TvdxReportTitle")
    left, top, width, height = screen_box(page, band, title)
    x, y = centre((left, top, width, height))
    click(x, y)
    click(*ALIGN_NAME)
    keys("ctrl+a")
    type_text("baNone")
    keys("Return")
    drag(round(left + width), y, x, y)
    drag(round(left) + 40, y, round(left) + 340, y)
    open_popup(FONT_COLOR_BUTTON)
    shot("cores-da-fonte")
    click(*RED_IN_COLOR_POPUP)
    left, top, width, height = screen_box(page, band)
    title_band = (round(left), round(top), round(left + width), round(top + height))
    wait_for("the red title", lambda: has_colour(title_band, (255, 0, 0)))
    shot("titulo-movido-vermelho")
    page, band, amount = find_memo(wizard_report, "TvdxMasterData",
                                   lambda memo: memo.get("DataField") == "VALOR")
    click(*centre(screen_box(page, band, amount)))
    click_and_wait_change(EVENTS_TAB, INSPECTOR, "the inspector's events")
    click_and_wait_change(ON_BEFORE_PRINT_VALUE, WORKSPACE, "the script page", repeat=2)
    type_text(SCRIPT_LINE.format(memo=amount.get("Name")))
    shot("evento-onbeforeprint")
    click_and_wait_change(PAGE_TAB, WORKSPACE, "the page")
    keys("ctrl+p")
    preview = wait_window("^Preview$")
    wait_for("the yellow amounts", lambda: has_colour(PREVIEW_PAGE, (255, 255, 0)))
    shot("visualizacao")
    open_popup(PREVIEW_EXPORT_BUTTON)
    keys("Down", "Return")
    choose_file(preview_pdf)
    wait_for("the preview's PDF", lambda: os.path.exists(preview_pdf))
    activate(preview)
    keys("Escape")
    wait_gone("^Preview$")
    save_as(saved)


def drop_job(template, output):
    """A report job as a client program leaves it: the detail table first, then the header."""
    shutil.copy(MOD + "_moddet.dbf", INBOX + "det1.dbf")
    staging = ROOT + "_rel1.dbf"
    header = dbf.Table(staging, "ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
                       "NOM_IMPWIN C(40)", dbf_type="db3", codepage="cp850")
    header.open(dbf.READ_WRITE)
    header.append(("det1.dbf", template, "P", output, ""))
    header.close()
    os.replace(staging, INBOX + "_rel1.dbf")


def pdf_text(path):
    text = run("pdftotext", "-layout", path, "-")
    # The footer's date and time are those of each run.
    return re.sub(r"\d\d/\d\d/\d\d\d\d \d\d:\d\d:\d\d", "<data e hora>", text)


def pdf_pages(path, name):
    prefix = OUT + "/" + name
    run("pdftoppm", "-r", "96", "-png", path, prefix)
    return [Image.open(page).convert("RGB") for page in sorted(glob.glob(prefix + "-*.png"))]


def date_time_box(*paths):
    """Where the footer's date and time are printed on the first page of either PDF, in pixels
    at 96 dpi: the memo's width follows its text."""
    boxes = []
    for path in paths:
        words = ET.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", run("pdftotext", "-bbox", "-f", "1",
                                                                "-l", "1", path, "-")))
        for word in words.iter("{http://www.w3.org/1999/xhtml}word"):
            if re.fullmatch(r"\d\d/\d\d/\d\d\d\d|\d\d:\d\d:\d\d", word.text or ""):
                boxes.append([number(word, key) * 96 / 72
                              for key in ("xMin", "yMin", "xMax", "yMax")])
    if not boxes:
        return None
    return (int(min(b[0] for b in boxes)) - 3, int(min(b[1] for b in boxes)) - 3,
            int(max(b[2] for b in boxes)) + 4, int(max(b[3] for b in boxes)) + 4)


def printed_box(page, band, memo, band_top):
    """A memo's box on the printed page in pixels at 96 dpi, its band printed band_top below the
    top margin."""
    left = number(page, "LeftMargin") * PIXELS_PER_MM + number(band, "Left") + number(memo, "Left")
    top = number(page, "TopMargin") * PIXELS_PER_MM + band_top + number(memo, "Top")
    return left, top, number(memo, "Width"), number(memo, "Height")


def check_outputs(template, preview_pdf, service_pdf):
    failures = []
    check = run("qpdf", "--check", service_pdf, check=False)
    if "No syntax or stream encoding errors" not in check:
        failures.append("qpdf --check: " + check)
    if pdf_text(service_pdf) != pdf_text(preview_pdf):
        failures.append("the texts differ:\n" + pdf_text(service_pdf) + "\n---\n" +
                        pdf_text(preview_pdf))
    served, previewed = pdf_pages(service_pdf, "servico"), pdf_pages(preview_pdf, "visualizacao")
    if len(served) != 1 or len(previewed) != 1:
        return failures + [f"pages: {len(served)} from the service, {len(previewed)} previewed"]
    page = served[0]
    footer = date_time_box(service_pdf, preview_pdf)
    difference = ImageChops.difference(page, previewed[0]).getbbox()
    if difference and not (footer and footer[0] <= difference[0] and
                           footer[1] <= difference[1] and difference[2] <= footer[2] and
                           difference[3] <= footer[3]):
        failures.append(f"the pages differ at {difference}, outside the footer's {footer}")
    report_page, band, amount = find_memo(template, "TvdxMasterData",
                                          lambda memo: memo.get("DataField") == "VALOR")
    fields = [memo.get("DataField") for memo in band.iter("TvdxMemoView")]
    if fields != ["NOME", "CIDADE", "VALOR"]:
        failures.append(f"the master band shows {fields}")
    # The master band's rows follow the report title and the page header.
    first_row = sum(number(report_page.find(kind), "Height")
                    for kind in ("TvdxReportTitle", "TvdxPageHeader"))
    row_height = number(band, "Height")
    for index, row in enumerate(ROWS):
        left, top, width, height = printed_box(report_page, band, amount,
                                               first_row + row_height * index)
        cell = page.crop((int(left) + 1, int(top) + 1, int(left + width) - 1,
                          int(top + height) - 1))
        yellow = (255, 255, 0) in (pixel for _, pixel in cell.getcolors(1 << 20))
        if yellow != (row[2] > 100):
            failures.append(f"row {index + 1} ({row[2]}): yellow {yellow} in the amount's cell")
    report_page, band, title = find_memo(template, "TvdxReportTitle")
    if title.get("Font.Style") != "1" or title.get("Font.Color") != "255":
        failures.append(f"the title's font: style {title.get('Font.Style')}, "
                        f"colour {title.get('Font.Color')}")
    left, top, width, height = printed_box(report_page, band, title, 0)
    reds = Image.new("1", page.size)
    reds.putdata([r > 180 and g < 80 and b < 80 for r, g, b in page.getdata()])
    found = reds.getbbox()
    inside = (int(left) - 1, int(top) - 1, int(left + width) + 2, int(top + height) + 2)
    if not found or not (inside[0] <= found[0] and inside[1] <= found[1] and
                         found[2] <= inside[2] and found[3] <= inside[3]):
        failures.append(f"red text at {found}, the moved title at {inside}")
    return failures


def check_new_page(template, failures):
    """A new report's page takes the default queue's paper, A4, whatever the server lists first."""
    page = ET.parse(template).getroot().find("TvdxReportPage")
    size, width, height = (page.get("PaperSize", "9"), number(page, "PaperWidth"),
                           number(page, "PaperHeight"))
    # The printer's size comes back from its dots: within a millimetre.
    if size != "9" or abs(width - 210) > 1 or abs(height - 297) > 1:
        failures.append(f"the new report's paper: size {size}, {width} x {height} mm")


def save_as(path):
    """File > Save As..., counted from the menu's top: only a modified report enables Save."""
    open_popup(FILE_MENU)
    keys(*["Down"] * 7, "Return")
    choose_file(path)
    wait_window(f"^Vendarolix - {os.path.basename(path)}$")


def memo_editor_says(text):
    """Waits for the memo editor, exposed and active, types text over its content and presses
    OK; the editor closes."""
    editor = wait_window("^Memo$")
    wait_for("the memo editor to take the keys",
             lambda: int(xdo("getactivewindow").strip() or 0) == editor)
    keys("ctrl+a")
    type_text(text)
    shot("editor-de-texto", editor)
    click(*offset(geometry(editor)[:2], MEMO_OK))
    wait_gone("^Memo$")


def dark_pixels(box):
    return sum(1 for pixel in screen(box).getdata() if max(pixel) < 100)


def draw_objects(template, drawing, failures):
    """On the open template: a text object drawn in the page footer, written in the memo editor
    that opens by itself, saved as drawing, then double-clicked and rewritten; the three fields
    dragged from the data tree to three places in the master band; a straight line drawn in the
    page footer and probed on the screen; saved with Ctrl+S. The saved file says where everything
    went."""
    page = ET.parse(template).getroot().find("TvdxReportPage")
    footer = page.find("TvdxPageFooter")
    left, top, width, height = screen_box(page, footer)
    # The text object from 7 to 12 cm across the footer, between its date and its page number.
    x0, x1 = round(left + 7 * 10 * PIXELS_PER_MM), round(left + 12 * 10 * PIXELS_PER_MM)
    y0, y1 = round(top + 4), round(top + 20)
    click(*PALETTE_TEXT)
    drag(x0, y0, x1, y1)
    memo_editor_says("Total geral")
    save_as(drawing)
    xdo("mousemove", "--sync", *AWAY)
    wait_settled(WORKSPACE)
    click((x0 + x1) // 2, (y0 + y1) // 2, repeat=2)
    memo_editor_says("Soma final")
    master = page.find("TvdxMasterData")
    band_left, band_top, band_width, _ = screen_box(page, master)
    # Each field released at its own place: (field, pointer x, pointer y).
    drops = [("NOME", band_left + 560, band_top + DROP_OFFSET),
             ("CIDADE", band_left + 300, band_top + DROP_OFFSET + 8),
             ("VALOR", band_left + 40, band_top + DROP_OFFSET + 4)]
    for field, x, y in drops:
        drag(*DATA_TREE_FIELDS[field], round(x), round(y))
        wait_settled(WORKSPACE)
    shot("campos-arrastados")
    # The line from 13 to 17 cm, low in the footer, where nothing else is drawn.
    line_y = round(top + 22)
    line_x0, line_x1 = round(left + 13 * 10 * PIXELS_PER_MM), round(left + 17 * 10 * PIXELS_PER_MM)
    probe = (line_x0 + 10, line_y - 8, line_x1 - 10, line_y + 3)
    ink_before = dark_pixels(probe)
    open_popup(PALETTE_DRAW)
    keys("Down", "Return")
    drag(line_x0, line_y, line_x1, line_y)
    click(*PALETTE_SELECT)
    click(*EMPTY_PAGE_SPOT)
    xdo("mousemove", "--sync", *AWAY)
    wait_settled(WORKSPACE)
    shot("linha-desenhada")
    # A line of at least 100 pixels shows where there was none.
    if dark_pixels(probe) - ink_before < 100:
        failures.append(f"the line drawn in the footer is not painted: {dark_pixels(probe)} dark "
                        f"pixels in {probe}, {ink_before} before")
    keys("ctrl+s")
    wait_for("the drawing saved", lambda: "Soma final" in open(drawing, encoding="utf-8").read())
    check_drawing(drawing, drops, failures)


def check_drawing(drawing, drops, failures):
    page = ET.parse(drawing).getroot().find("TvdxReportPage")
    footer, master = page.find("TvdxPageFooter"), page.find("TvdxMasterData")
    texts = [memo.get("Text") for memo in footer.iter("TvdxMemoView")]
    if "Soma final" not in texts:
        failures.append(f"the footer's texts: {texts}, without the text object's 'Soma final'")
    lines = list(footer.iter("TvdxLineView"))
    if len(lines) != 1 or number(lines[0], "Height") != 0:
        failures.append(f"the footer's lines: {[line.attrib for line in lines]}")
    band_left, band_top = screen_box(page, master)[:2]
    for field, x, y in drops:
        found = [memo for memo in master.iter("TvdxMemoView")
                 if memo.get("DataField") == field and memo.get("Text")]
        if len(found) != 1:
            failures.append(f"the field {field} dropped: {len(found)} memos in the master band")
            continue
        # Where it was released, to a grid step of 0.1 cm.
        want = (x - DROP_OFFSET - band_left, max(0, y - DROP_OFFSET - band_top))
        got = (number(found[0], "Left"), number(found[0], "Top"))
        if abs(got[0] - want[0]) > 5 or abs(got[1] - want[1]) > 5:
            failures.append(f"the field {field} landed at {got}, released at {want}")


def save_as_after_reopening(saved, failures):
    """Template editing opened again starts with no file: a page added and Ctrl+S, the save
    dialog asks for a name, and the file saved last stays as it was."""
    with open(saved, "rb") as file:
        earlier = file.read()
    open_popup(FILE_MENU)
    keys("Down", "Down", "Down", "Return")
    keys("ctrl+s")
    wait_window("^(Salvar como|Save As)$")
    shot("salvar-como-ao-reabrir")
    choose_file(ROOT + "nova-pagina.vd3")
    wait_window("^Vendarolix - nova-pagina.vd3$")
    with open(saved, "rb") as file:
        if file.read() != earlier:
            failures.append(f"Ctrl+S after reopening wrote over {saved}")


def choose_language_by_mouse(failures):
    """View > Language with the mouse: the pointer rests on the menu's last item, Language, until
    its submenu opens, and clicks the language there, which the designer stores for its next
    start."""
    before = service_windows()
    keys("alt+v")
    menu = wait_for("the View menu", lambda: service_windows() - before)
    x, y, width, height = geometry(next(iter(menu)))
    xdo("mousemove", "--sync", x + width // 2, y + height - 12)
    submenu = wait_for("the language submenu", lambda: service_windows() - before - menu)
    shot("submenu-de-idioma")
    x, y, width, height = geometry(next(iter(submenu)))
    click(x + width // 2, y + height // 2)
    registry = HOME + ".config/quelvimo/registry.ini"
    try:
        wait_for("the language stored", lambda: os.path.exists(registry) and
                 f"Language={LANGUAGE}" in open(registry, encoding="utf-8").read())
    except RuntimeError as error:
        failures.append(f"the language chosen by the mouse: {error}")


# A template whose text object names a variable no report has.
ERROR_TEMPLATE = ('<?xml version="1.0" encoding="utf-8"?>\n'
                  '<TvdxReport Version="4.13.1" ScriptLanguage="PascalScript" '
                  'ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">'
                  '<TvdxDataPage Name="Data" Width="1000" Height="1000"/>'
                  '<TvdxReportPage Name="Page1">'
                  '<TvdxReportTitle Name="ReportTitle1" Left="0" Top="20" Width="718" Height="40">'
                  '<TvdxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" '
                  'Text="[Xyz]"/></TvdxReportTitle></TvdxReportPage></TvdxReport>')


def preview_with_error(failures):
    """A template with an unknown variable previewed from template editing: an error box comes up
    in front and active (its screenshot shows the variable named)."""
    path = MOD + "erro.vd3"
    with open(path, "w", encoding="utf-8") as template:
        template.write(ERROR_TEMPLATE)
    keys("ctrl+o")
    choose_file(path)
    wait_window("^Vendarolix - erro.vd3$")
    keys("ctrl+p")
    try:
        box = wait_window("^(Error|Erro)$")
    except RuntimeError as error:
        failures.append(f"the preview of a template with an error: {error}")
        return
    wait_for("the error box to take the keys",
             lambda: int(xdo("getactivewindow").strip() or 0) == box)
    shot("erro-na-visualizacao")
    keys("Return")
    wait_gone("^(Error|Erro)$")
    for preview in windows("^Preview$"):
        activate(preview)
        keys("Escape")
    wait_gone("^Preview$")


def main():
    failures = []
    make_sandbox()
    start_service(start_print_server())
    log(f"service started (process {service.pid})")
    settings = open_settings()
    shot("configuracoes", settings)
    expect_centred(settings, "the settings window", failures)
    open_designer(settings)
    shot("designer")
    wizard_report = ROOT + "assistente.vd3"
    make_report(wizard_report)
    check_new_page(wizard_report, failures)
    log("report made by the wizard and saved")
    preview_pdf, saved = OUT + "/visualizacao.pdf", MOD + "clientes.vd3"
    edit_report(wizard_report, preview_pdf, saved)
    log("report edited, previewed, exported and saved")
    before = workspace_shot("salvo")
    close_designer("clientes.vd3")
    open_designer(settings)
    open_template(saved)
    after = workspace_shot("reaberto")
    if ImageChops.difference(before, after).getbbox():
        failures.append("the reopened workspace differs from the saved one: "
                        f"{ImageChops.difference(before, after).getbbox()}")
    drawing = MOD + "desenho.vd3"
    draw_objects(saved, drawing, failures)
    log("objects drawn, edited, dropped and saved")
    close_designer("desenho.vd3")
    open_designer(settings)
    save_as_after_reopening(drawing, failures)
    close_designer("nova-pagina.vd3")
    service_pdf = OUT + "/servico.pdf"
    drop_job(saved, service_pdf)
    wait_for("the job's PDF and its tables gone",
             lambda: os.path.exists(service_pdf) and not os.path.exists(INBOX + "_rel1.dbf")
             and not os.path.exists(INBOX + "det1.dbf"))
    log("the service exported the job")
    failures += check_outputs(saved, preview_pdf, service_pdf)
    open_designer(settings)
    choose_language_by_mouse(failures)
    preview_with_error(failures)
    close_designer("erro.vd3")
    for failure in failures:
        print("FAILED:", failure)
    log("done")
    return 1 if failures else 0


def run_desktop_test(test):
    """Runs test (a function answering 0 or 1) and exits with its status; a run stopped from
    outside (a timeout) still ends the service and the print server and names its folder, which
    is kept when the run failed."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    status = 1
    try:
        status = test()
    except Exception:
        traceback.print_exc()
    finally:
        stop_service()
        stop_print_server()
        if status == 0:
            shutil.rmtree(OUT, ignore_errors=True)
        else:
            print("the run's screenshots, sandbox and files are kept in", OUT, flush=True)
    sys.exit(status)


START = time.monotonic()
if __name__ == "__main__":
    run_desktop_test(main)
