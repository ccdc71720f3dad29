inherited Frame1: TFrame1 [1]
  Hint = 'a'#13#10'b' +
    'c'#1044
  Style = [fsBold]
  Items = <
    item
      Width = 1.5E3
    end>
  Data = {
    0A0B}
  inline X: TY
  end
end
