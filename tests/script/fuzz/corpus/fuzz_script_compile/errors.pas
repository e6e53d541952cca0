0const c = 1 div 0;
var a: array[0..2000000000] of Integer;
begin end.