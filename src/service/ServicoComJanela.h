// The window side of the service behind two entry points, so that the program's headless part
// reaches windows only through them: the service as a tray application, and the application
// object a headless run makes when something first paints.
#pragma once

struct TOpcoesServico;

// The service with its settings window, on the desktop's UI service, until its message loop
// ends; the start-up list has run. Answers the program's exit status.
int ServicoComJanela(int& argc, char** argv, const TOpcoesServico& opcoes);

// Headless: makes the GUI application object painting needs, on the offscreen platform, without
// a message loop (the headless loop serves the main thread's queue). Freed by EncerraPintura.
void IniciaPintura(int& argc, char** argv);
void EncerraPintura();
