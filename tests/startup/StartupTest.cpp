// The start-up list as a program sees it: every library's entry in building order, what the test
// main's start-up made, what the teardown removes, a second start-up after it, and a start-up that
// fails halfway leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "banded/RLFilters.h"
#include "banded/RLModules.h"
#include "banded/RLPDFFilter.h"
#include "banded/RLSpoolFilter.h"
#include "dbase/GSO_DiskFile.h"
#include "interchange/RLBRemessaRetorno.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Published.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDsgnIntf.h"
#include "script/qs_tools.h"
#include "slips/RLBancos.h"
#include "startup/Startup.h"
#include "support/TestedLibraries.h"

using namespace banded;
using namespace report;

namespace {

const char* const Bancos[] = {"000", "001", "033", "104", "237", "275",
                              "341", "356", "399", "409", "748", "756"};

// Another class that claims the name of a class of the slip model (registered after the title's),
// or of the report's dialog page, which the window side's list registers.
template <const char* Name>
class TImpostor : public TPersistent {
public:
  static TClass StaticClass() {
    return DefineClass<TImpostor, TPersistent>(Name, [](TClassBuilder<TImpostor>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};
constexpr char Endereco[] = "TrlEndereco";
constexpr char PaginaDeDialogo[] = "TvdxDialogPage";

bool Listado(const TRLCustomFilter* filter) {
  const auto& list = FilterList();
  return std::find(list.begin(), list.end(), filter) != list.end();
}

// Whether the bank's return reader is registered: it refuses an empty return as such, while a
// bank without operations is unavailable.
bool LeRetornoVazio(const char* codigo) {
  TRLBRemessaRetorno arquivo(nullptr);
  try {
    arquivo.LerRetorno(codigo);
  } catch (const Exception& e) {
    return e.Message() == cnabtext::RetornoVazio;
  }
  return false;
}

// What one start-up must have made, or the teardown must have removed.
void EsperaRegistrado(bool registrado) {
  for (const char* codigo : Bancos) {
    EXPECT_EQ(RegrasDoBanco(codigo) != nullptr, registrado) << codigo;
    EXPECT_EQ(LeRetornoVazio(codigo), registrado) << codigo;
  }
  for (const char* classe : {"TRLBTitulo", "TrlCedente", "TRLBanco", "TRLContaBancaria",
                             "TrlEndereco"})
    EXPECT_EQ(GetClass(classe) != nullptr, registrado) << classe;
  TFont fonte;
  EXPECT_EQ(ClassOf(&fonte) == ClassRecord<TFont>(), registrado);
  TRLCustomSaveFilter* pdf = SaveFilterByExtension("boletos.PDF");
  EXPECT_EQ(dynamic_cast<TRLPDFFilter*>(pdf) != nullptr, registrado);
  EXPECT_EQ(DefaultPrintFilter() != nullptr, registrado);
  EXPECT_EQ(FileColl() != nullptr, registrado);
  TStringList linguagens;
  GetLanguageList(linguagens);
  EXPECT_EQ(linguagens.IndexOf("PascalScript") >= 0, registrado);
  EXPECT_EQ(ComponentEditorRegistry().FindEditor(TvdxView::StaticClass()) ==
                MakeComponentEditor<TvdxViewEditor>,
            registrado);
  EXPECT_EQ(DesignerClass != nullptr, registrado);
  if (!registrado) return;
  EXPECT_TRUE(Listado(DefaultPrintFilter()));
  const auto& list = FilterList();
  EXPECT_LT(std::find(list.begin(), list.end(), DefaultPrintFilter()),
            std::find(list.begin(), list.end(), pdf));
}

}  // namespace

// This program links the start-up lists, so its test main starts the entry of every library the
// build declares one for, the core's then the window side's, each in building order: the two
// lists one after the other must be the same.
TEST(StartUp, ListsEveryLibraryOfTheBuildCoreFirstInBuildingOrder) {
  std::vector<TLibraryStart> program(CoreLibraries().begin(), CoreLibraries().end());
  program.insert(program.end(), WindowLibraries().begin(), WindowLibraries().end());
  const std::span<const TLibraryStart> declared = TestedLibraries();
  ASSERT_EQ(program.size(), declared.size());
  for (std::size_t i = 0; i < program.size(); ++i)
    EXPECT_TRUE(program[i] == declared[i]) << "entry " << i;
}

TEST(StartUp, RegistersEveryLibraryAndTheTeardownRemovesItAll) {
  {
    SCOPED_TRACE("the test main's start-up");
    EsperaRegistrado(true);
  }
  const TRLCustomFilter* impressao = DefaultPrintFilter();
  ShutDown();
  {
    SCOPED_TRACE("after the teardown");
    EsperaRegistrado(false);
    EXPECT_FALSE(Listado(impressao));
  }
  StartUp();
  SCOPED_TRACE("a second start-up");
  EsperaRegistrado(true);
}

// A failure in the window side's list undoes the core's list too.
TEST(StartUp, AFailingLibraryUndoesTheLibrariesBeforeIt) {
  for (TClass impostor :
       {TImpostor<Endereco>::StaticClass(), TImpostor<PaginaDeDialogo>::StaticClass()}) {
    SCOPED_TRACE(impostor->ClassName());
    ShutDown();
    RegisterClass(impostor);
    try {
      StartUp();
      ADD_FAILURE() << "no exception";
    } catch (const EFilerError& e) {
      EXPECT_EQ(e.Message(), "A class named " + impostor->ClassName() + " already exists");
    }
    UnRegisterClass(impostor);
    EXPECT_EQ(SaveFilterByExtension("boletos.pdf"), nullptr);
    EXPECT_EQ(DefaultPrintFilter(), nullptr);
    EXPECT_EQ(GetClass("TRLBTitulo"), nullptr);
    EXPECT_EQ(FileColl(), nullptr);
    EXPECT_EQ(DesignerClass, nullptr);
    StartUp();
    EsperaRegistrado(true);
  }
}
