2Dim i, s, a[3], t
Sub AddTo(ByRef total, n)
  total = total + n
End Sub
Function Twice(n)
  Return n * 2
End Function
s = 0
For i = 0 To 2
  a[i] = i * 10
  AddTo(s, a[i])
Next
ShowMessage(s)
i = 0
While i < 3
  i = i + 1
Wend
ShowMessage(i)
Do
  i = i - 1
Loop Until i = 0
ShowMessage(i)
Select Case Twice(2)
Case 1: ShowMessage("one")
Case 4: ShowMessage("four")
Case Else: ShowMessage("other")
End Select
Try
  i = 1 \ i
Catch
  ShowMessage("caught")
End Try
Try
  ShowMessage("body")
Finally
  ShowMessage("finally")
End Try
t = "ab"
t = t & "c"
ShowMessage(Length(t))
ShowMessage(Copy(t, 2, 2))
With Box
  Caption = "w"
End With
ShowMessage(Box.Caption)
