2Dim sl, a[2] As String
Set sl = New TStringList
sl.Add("x")
If sl.Count = 0 Then
  ShowMessage(0)
ElseIf sl.Count = 1 Then
  a[0] = sl.Strings[0]
Else
  ShowMessage(2)
End If
sl.Free
