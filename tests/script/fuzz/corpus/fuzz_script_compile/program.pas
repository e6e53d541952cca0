0uses 'u.pas';
const c = 10 div 4; n = 'text';
var a, b: Integer = 5; s: String; arr: array[1..5] of Integer; v: Variant;
procedure P(x: Integer; var y: String; z: Integer = 7);
var q: Integer;
begin
  y := IntToStr(x + z);
end;
function F(const t: String): Integer;
begin
  Result := Length(t);
end;
begin
  for a := 1 to 10 do s := s + 'x';
  for a := 10 downto 1 do begin end;
  P(1, s); Inc(a); a := arr[2] + F(s);
  s[1] := 'z';
  repeat a := a - 1 until a < 0;
  try a := 1 except a := 2 end;
  try a := 1 finally a := 2 end;
  case a of 1, 2..3: a := 1; else a := 0 end;
  if a in [1, 2] then a := 3 else a := 4;
  with v do Caption := 'x';
  v.Member := Round(2.5);
  while a > 0 do a := a - 1;
  a := -a * (b + 1) + $FF;
  if not (a = 1) and (s <> '') then exit;
end.
