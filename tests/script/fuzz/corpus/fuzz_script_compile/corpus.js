3var i, s, a[3], t;
function AddTo(&total, n) { total = total + n; }
function Twice(n) { return n * 2; }
s = 0;
for (i = 0; i < 3; i++) { a[i] = i * 10; AddTo(s, a[i]); }
ShowMessage(s);
i = 0; while (i < 3) i++; ShowMessage(i);
do i--; while (i > 0); ShowMessage(i);
switch (Twice(2)) { case 1: ShowMessage("one"); case 4: ShowMessage("four"); default: ShowMessage("other"); }
try { i = 1 div i; } except { ShowMessage("caught"); }
try { ShowMessage("body"); } finally { ShowMessage("finally"); }
t = "ab"; t += "c"; ShowMessage(Length(t)); ShowMessage(Copy(t, 2, 2));
with (Box) { Caption = "w"; }
ShowMessage(Box.Caption);
