// The report-script function module. It lives in a library of its own so that its start-up
// entry links only this and not the service's forms.
#include "service/VendarolixMyFunctions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "script/qs_script.h"

TVendarolixMyFunctions::TVendarolixMyFunctions(TqsScript& script) : TqsRTTIModule(script) {
  Script.AddMethodVariantParams(
      "function ExisteArquivo(S: String): Boolean",
      [this](TObject* instance, TClass classType, const std::string& methodName, Variant& params) {
        return CallMethod(instance, classType, methodName, params);
      },
      "Fun\xE7\xF5"
      "es Especiais",
      "Verifica se arquivo existe");
}

std::unique_ptr<TqsRTTIModule> TVendarolixMyFunctions::Create(TqsScript& script) {
  return std::make_unique<TVendarolixMyFunctions>(script);
}

Variant TVendarolixMyFunctions::CallMethod(TObject*, TClass, const std::string& methodName,
                                           Variant& params) {
  if (UpperCase(methodName) == "EXISTEARQUIVO")
    return Variant(ExisteArquivo(VarToStr(params.GetElement(0))));
  return Variant();
}

// A host that confines the files a script may open answers only for those: a template must not
// learn what lies outside them.
bool ExisteArquivo(const std::string& path) {
  if (path.empty()) return false;
  try {
    CheckFileAccess(path, false);
  } catch (const Exception&) {
    return false;
  }
  return FileExists(path);
}

void RegisterServiceScripting() {
  RegisterRTTIModule(&TVendarolixMyFunctions::Create, qsServiceRank);
}

void UnregisterServiceScripting() { UnregisterRTTIModule(&TVendarolixMyFunctions::Create); }
