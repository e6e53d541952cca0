// What the script tests share: a temporary file for outside checkers, xmllint's verdict on a
// document the engine saved, a thread with a small stack, and a script with the program's binding
// modules that runs test bodies as PascalScript.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"
#include "script/qs_xml.h"
#include "support/TestTools.h"

// A new temporary file holding text; the caller deletes it.
inline std::string TempFileWith(const std::string& prefix, const std::string& extension,
                                const std::string& text) {
  std::string fileName = CreateTempFile(GetTempDir(), prefix, extension);
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(text.data(), int64_t(text.size()));
  return fileName;
}

// xmllint's complaints about document (saved to a temporary file), "" when it accepts it. The
// engine's documents hold ANSI text under a declaration that names no encoding, so xmllint is
// told the code page.
inline std::string XmlLintComplaints(const std::string& document) {
  const std::string plain = "<?xml version=\"1.0\"?>";
  const std::string declared =
      document.rfind(plain, 0) == 0
          ? "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + document.substr(plain.size())
          : document;
  std::string fileName = TempFileWith("qsxml", ".xml", declared);
  int status = 0;
  std::string output = RunTool("xmllint --noout '" + fileName + "' 2>&1", status);
  DeleteFile(fileName);
  return status == 0 ? std::string() : output + " (status " + std::to_string(status) + ")";
}

// Runs action on a thread of its own whose stack has size bytes.
inline void OnThreadWithStack(size_t size, std::function<void()> action) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, size);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &action), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// A script with every binding module the start-up listed; Run compiles a body as the function F
// (declarations before its begin) and answers F's result.
class ScriptFunctionTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    Script.AddRTTI();
  }
  void TearDown() override { UnregisterScriptLanguages(); }

  Variant Run(const std::string& declarations, const std::string& body) {
    Script.Clear();
    Script.Lines.SetText("function F: Variant;\n" + declarations + "\nbegin\n" + body +
                         "\nend;\nbegin end.");
    if (!Script.Compile()) {
      ADD_FAILURE() << Script.ErrorMessage << " at " << Script.ErrorPosition << " in\n" << body;
      return Null();
    }
    return Script.CallFunction("F", Null());
  }
  // Run with the body inside try; what it raises is answered as "class: message".
  std::string Caught(const std::string& declarations, const std::string& body) {
    return Run(declarations,
               "try\n" + body +
                   "\nexcept Result := ExceptionClassName + ': ' + ExceptionMessage end;")
        .AsString();
  }

  TqsScript Script;
};
