0function G: Integer; begin while True do Result := 1 end;
const c = G;
begin end.