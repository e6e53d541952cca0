begin
  x := 1 + y;
end.