// The service's report-script function: where the start-up list ranks its module, and what
// ExisteArquivo answers to a script for files, folders and texts that name nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "service/VendarolixMyFunctions.h"
#include "support/ScratchFolder.h"

namespace {

TEST(MyFunctions, TheModuleComesRightAfterTheBuiltInFunctions) {
  const auto& list = RTTIModuleList();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0], &TqsSysFunctions::Create);
  EXPECT_EQ(list[1], &TVendarolixMyFunctions::Create);
  EXPECT_EQ(std::count(list.begin(), list.end(), &TVendarolixMyFunctions::Create), 1);
}

TEST(MyFunctions, ExisteArquivoIsTrueOnlyForAFile) {
  TScratchFolder folder;
  std::ofstream(folder.Path + "logo.png") << "png";
  TqsScript script;
  script.Lines.SetText(
      "var Achou: Boolean;\r\nbegin\r\n  Achou := ExisteArquivo(Caminho);\r\nend.");
  script.AddRTTI();
  script.AddVariable("Caminho", "String", "");
  ASSERT_TRUE(script.Compile()) << script.ErrorMessage;
  const struct {
    std::string path;
    bool exists;
  } cases[] = {{folder.Path + "logo.png", true},
               {folder.Path, false},
               {folder.Path + "falta.png", false},
               {"", false}};
  for (const auto& c : cases) {
    script.FindLocal("Caminho")->SetValue(c.path);
    script.Execute();
    EXPECT_EQ(script.FindLocal("Achou")->GetValue().AsBoolean(), c.exists) << "'" << c.path << "'";
  }
}

TEST(MyFunctions, OtherNamesGiveNothing) {
  TqsScript script;
  TVendarolixMyFunctions module(script);
  Variant params = VarArrayOf({"/"});
  EXPECT_EQ(module.CallMethod(nullptr, nullptr, "EXISTEPASTA", params).Type(), varEmpty);
  EXPECT_FALSE(module.CallMethod(nullptr, nullptr, "existearquivo", params).AsBoolean());
}

}  // namespace
