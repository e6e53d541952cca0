#!/usr/bin/python3
# The designer in the user's language, as installed: the program, its window module and its
# language files beside it, run on the private test desktop under a Portuguese and then an English
# locale. The designer names the new report in the locale's language, and closing it after a
# change asks in a box whose title, question and buttons speak that same language; each step
# leaves a screenshot. The sandbox, the desktop helpers and the service's start are those of
# edita-modelo.py. Everything goes into a new folder under $TMPDIR (or /tmp): removed when the run
# passes, kept and named when it fails.
# Usage: idioma-editor.py QUELVIMO_EXE, with DISPLAY naming the desktop
import glob
import importlib.util
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("edita_modelo", os.path.join(HERE, "edita-modelo.py"))
desktop = importlib.util.module_from_spec(spec)
spec.loader.exec_module(desktop)

# Per locale: the new report's name in the designer's title and the confirmation box's title, as
# patterns of ASCII characters (the window manager's names are matched byte by byte).
LOCALES = [("pt_BR.UTF-8", "Sem t.+tulo[.]vd3", "Confirma.+o"),
           ("en_US.UTF-8", "Untitled[.]vd3", "Confirm")]


def install_languages():
    """The language files the build puts beside the program, and none of the other test's."""
    os.remove(desktop.APP + desktop.LANGUAGE + ".vdc")
    for path in glob.glob(os.path.join(os.path.dirname(desktop.EXE), "*.vdc")):
        shutil.copy2(path, desktop.APP)


def ask_on_close(locale, untitled, confirm, print_server, failures):
    """Opens the designer, adds a page (File, fourth item) and closes it: the question comes in
    the locale's language, and No closes the designer without saving."""
    desktop.start_service(print_server, locale)
    desktop.open_designer(desktop.open_settings())
    try:
        desktop.wait_window(f"^Vendarolix - {untitled}$")
    except RuntimeError as error:
        failures.append(f"{locale}: the designer's title: {error}")
    desktop.shot(f"editor-{locale}")
    desktop.open_popup(desktop.FILE_MENU)
    desktop.keys("Down", "Down", "Down", "Return")
    desktop.keys("alt+x")
    try:
        box = desktop.wait_window(f"^{confirm}$")
        desktop.shot(f"pergunta-ao-fechar-{locale}", box)
        desktop.activate(box)
        desktop.keys("alt+n")
        desktop.wait_gone("^Vendarolix - ")
    except RuntimeError as error:
        failures.append(f"{locale}: the question on closing: {error}")
    desktop.stop_service()


def main():
    failures = []
    desktop.make_sandbox()
    install_languages()
    print_server = desktop.start_print_server()
    for locale, untitled, confirm in LOCALES:
        ask_on_close(locale, untitled, confirm, print_server, failures)
        desktop.log(f"the designer under {locale} done")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    desktop.run_desktop_test(main)
