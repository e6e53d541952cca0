0var v: Variant; a: array[1..2] of String;
begin
  v := TStringList.Create;
  if v.Count = 0 then a[1] := 'none'
  else if v.Count = 1 then a[1] := 'one'
  else a[2] := 'many';
  v.Free
end.
