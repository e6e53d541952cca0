program P;
uses 'A', 'Bb';
const c = $1F; s = 'it''s'#13#10;
var a, b: Integer = 3; arr: array [0..9, 1..2] of String;
function F(var x: Integer; const y: String): Boolean;
begin
  Result := (x > 1) and not (y <> '') or (x in [1, 2..5]);
end;
procedure P2;
begin
  exit
end;
{ block } (* other *) // line
begin
  if F(a, 'x') then b := -a div 2 else b := a mod 3 shl 1;
  case a of 1, 2: b := 0; 3..4: ; else b := 1 end;
  for a := 10 downto 1 do with o.p[1] do begin continue; break end;
  while a < 5 do repeat a := a + 1 until a >= 5;
  try x.y(1).z := <DS."F>ld">; except b := @F end;
  try finally end;;
end.