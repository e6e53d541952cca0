// The window side of the service as the program's body sees it: one table of entry points, so
// that the body reaches windows only through them: the window side's start-up list, the service as
// a tray application, and the application object a headless run makes when something first
// paints.
#pragma once

#include <span>

#include "platform/rtl/LibraryStart.h"

struct TOpcoesServico;

struct TModuloJanela {
  // The window side's start-up list (startup/WindowLibraries.h), started after the core's and
  // stopped before it.
  std::span<const TLibraryStart> Bibliotecas;
  // The service with its settings window, on the desktop's UI service, until its message loop
  // ends; both lists have run. Answers the program's exit status.
  int (*ServicoComJanela)(int& argc, char** argv, const TOpcoesServico& opcoes);
  // Headless: makes the GUI application object painting needs, on the offscreen platform,
  // without a message loop (the headless loop serves the main thread's queue). Freed by
  // EncerraPintura.
  void (*IniciaPintura)(int& argc, char** argv);
  void (*EncerraPintura)();
};

// The table, made once; the module exports it by this name (apps/quelvimo/ModuloJanela.cpp).
extern "C" const TModuloJanela* QuelvimoModuloJanela();

// The entries of the table.
int ServicoComJanela(int& argc, char** argv, const TOpcoesServico& opcoes);
void IniciaPintura(int& argc, char** argv);
void EncerraPintura();
